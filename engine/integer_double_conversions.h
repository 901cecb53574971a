// Conversions between the frame arithmetic's integers and doubles, done in
// SSE2 registers on every build.
//
// On x86-64 they are the plain conversions (cvtsi2sd, cvttsd2si). A 32-bit
// x86 compiler has no SSE2 instruction for 64-bit or unsigned 32-bit
// integers and sends those conversions through the x87 unit (fild, fistp),
// where an integer beyond 53 bits rounds by the x87 control word, which
// the host owns, and an out-of-range truncation raises the x87 invalid
// exception, which a host may have unmasked. There the conversions are
// composed of signed 32-bit ones and exact operations, giving the same
// value as the 64-bit build's instruction for every input:
//  - ToDouble: the exact value rounded once, to nearest (the painting
//    scope's rounding);
//  - TruncateToInt64: truncation toward zero; NaN and values outside the
//    64-bit range give INT64_MIN, as cvttsd2si does.
#ifndef MORVEX_ENGINE_INTEGER_DOUBLE_CONVERSIONS_H
#define MORVEX_ENGINE_INTEGER_DOUBLE_CONVERSIONS_H

#include <cstdint>
#include <cstring>

#if defined(__i386__) && defined(__SSE2__)
#define MORVEX_CONVERSIONS_WITHOUT_X87 1
#endif

namespace morvex {

#if defined(MORVEX_CONVERSIONS_WITHOUT_X87)

// Exact: v - 2^31 fits a signed 32-bit integer, and both terms and their
// sum are exact doubles.
inline double ToDouble(std::uint32_t v)
{
    return static_cast<double>(static_cast<std::int32_t>(v ^ 0x80000000u)) + 2147483648.0;
}

// high x 2^32 and the low word are exact doubles; their sum rounds once.
inline double ToDouble(std::int64_t v)
{
    const auto high = static_cast<std::int32_t>(v >> 32);
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
    return static_cast<double>(high) * 4294967296.0 + ToDouble(low);
}

inline std::int64_t TruncateToInt64(double x)
{
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::int32_t>(x);  // cvttsd2si
    // |x| >= 2^31, infinite or NaN: from the bits. The exponent is at
    // least 31 here, so the value is the significand shifted.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    if (exponent >= 63) return INT64_MIN;  // out of range, infinite, NaN; also -2^63 itself
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t magnitude = exponent >= 52 ? significand << (exponent - 52) : significand >> (52 - exponent);
    const bool negative = (bits >> 63) != 0;
    return static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
}

#else

inline double ToDouble(std::uint32_t v) { return static_cast<double>(v); }
inline double ToDouble(std::int64_t v) { return static_cast<double>(v); }
inline std::int64_t TruncateToInt64(double x)
{
    if (!(x > -9223372036854775809.0 && x < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

#endif

}  // namespace morvex

#endif
