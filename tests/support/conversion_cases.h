// Integer/double conversions of the frame arithmetic, with the values the
// x86-64 instructions give (round to nearest, ties to even; truncation,
// INT64_MIN for NaN and out-of-range values), for the 32-bit build's
// composed conversions to be checked against: exact and tie cases beyond
// 53 bits, both sides of 2^31, the 64-bit limits, infinities and NaN.
// Free of test frameworks: a Windows program runs it too.
#ifndef MORVEX_TESTS_SUPPORT_CONVERSION_CASES_H
#define MORVEX_TESTS_SUPPORT_CONVERSION_CASES_H

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/integer_double_conversions.h"

namespace morvex_test {

inline bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Read through a volatile, so that the compiler cannot fold a conversion
// of a constant and the instructions themselves are checked.
template <typename T>
T Opaque(T value)
{
    volatile T held = value;
    return held;
}

// One line per conversion that gives another value than expected.
inline std::vector<std::string> WrongConversions()
{
    std::vector<std::string> wrong;
    const struct {
        std::int64_t from;
        double to;
    } signed_cases[] = {
        {0, 0.0},
        {-1, -1.0},
        {4294967295, 4294967295.0},
        {-4294967296, -4294967296.0},
        {9007199254740993, 9007199254740992.0},    // 2^53 + 1: tie, to even
        {9007199254740995, 9007199254740996.0},    // 2^53 + 3: tie, to even
        {-9007199254740993, -9007199254740992.0},
        {9007203549708289, 9007203549708288.0},    // 2^53 + 2^32 + 1
        {12345678901234567, 12345678901234568.0},
        {INT64_MAX, 9223372036854775808.0},
        {INT64_MIN, -9223372036854775808.0},
    };
    for (const auto& c : signed_cases)
        if (!SameBits(morvex::ToDouble(Opaque(c.from)), c.to)) wrong.push_back("ToDouble(int64 " + std::to_string(c.from) + ")");

    const struct {
        std::uint32_t from;
        double to;
    } unsigned_cases[] = {{0, 0.0}, {1, 1.0}, {0x7FFFFFFFu, 2147483647.0}, {0x80000000u, 2147483648.0},
                          {0xFFFFFFFFu, 4294967295.0}};
    for (const auto& c : unsigned_cases)
        if (!SameBits(morvex::ToDouble(Opaque(c.from)), c.to)) wrong.push_back("ToDouble(uint32 " + std::to_string(c.from) + ")");

    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double from;
        std::int64_t to;
    } truncations[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.9, 2147483647},
        {2147483648.0, 2147483648},
        {-2147483648.9, -2147483648},
        {-2147483649.5, -2147483649},
        {4294967296.75, 4294967296},
        {1000000000000000.5, 1000000000000000},
        {-1000000000000000.5, -1000000000000000},
        {4503599627370497.0, 4503599627370497},   // 2^52 + 1
        {4611686018427387904.0, 4611686018427387904},  // 2^62
        {-4611686018427387904.0, -4611686018427387904},
        {9200000000000000000.0, 9200000000000000000},
        {9223372036854775808.0, INT64_MIN},   // 2^63: out of range
        {-9223372036854775808.0, INT64_MIN},  // -2^63: in range, and the same value
        {1e300, INT64_MIN},
        {-1e300, INT64_MIN},
        {infinity, INT64_MIN},
        {-infinity, INT64_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT64_MIN},
    };
    for (const auto& c : truncations)
        if (morvex::TruncateToInt64(Opaque(c.from)) != c.to) wrong.push_back("TruncateToInt64(" + std::to_string(c.from) + ")");
    return wrong;
}

}  // namespace morvex_test

#endif
