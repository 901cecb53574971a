// The tests' deterministic generator: the same sequence on every platform
// and in every build, for picture bytes, buffer patterns and random cases.
// Free of test frameworks: the Windows test host uses it too.
#ifndef MORVEX_TESTS_SUPPORT_RANDOM_H
#define MORVEX_TESTS_SUPPORT_RANDOM_H

#include <cstdint>

namespace morvex_test {

class TestRandom {
public:
    explicit TestRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 24); }
    // lo .. hi inclusive.
    std::int32_t Range(std::int32_t lo, std::int32_t hi)
    {
        return lo + static_cast<std::int32_t>((Next() >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    }

private:
    std::uint32_t state_;
};

}  // namespace morvex_test

#endif
