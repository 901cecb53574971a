// SplitMix64: a small generator whose sequence is fixed by its definition,
// unlike the standard library's distributions, so a seed gives the same
// slideshow (transitions, order, motion) on every system.
#ifndef MORVEX_RENDER_SEEDED_SEQUENCE_H
#define MORVEX_RENDER_SEEDED_SEQUENCE_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace morvex::render {

class SeededSequence {
public:
    explicit SeededSequence(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in 0 ... n-1 (n small: the bias of the remainder is below 2^-58).
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    // Uniform in [0, 1), 53 bits.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

    // Fisher-Yates, from the last element down.
    template <class T>
    void Shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(i)]);
    }

private:
    std::uint64_t state_;
};

}  // namespace morvex::render

#endif
