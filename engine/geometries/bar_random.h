// The random bars' sequence and threshold. Both executors draw the values
// bar by bar in the same order, so they decide every bar alike.
#ifndef MORVEX_ENGINE_GEOMETRIES_BAR_RANDOM_H
#define MORVEX_ENGINE_GEOMETRIES_BAR_RANDOM_H

#include <cstdint>

#include "engine/frame_conventions.h"

namespace morvex {

// Linear congruential generator; its state belongs to one frame and starts
// at 0 for every frame, so the i-th bar always gets the i-th value.
struct BarRandom {
    std::uint32_t state = 0;
    std::uint32_t Draw()
    {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};

// A bar keeps the from-picture while its value is at most this; product
// first, Round((b - a) x 32767 / (b + 1)), falling as a grows.
inline std::int64_t BarThreshold(std::uint32_t a, std::uint32_t b)
{
    return RoundProductFirst(b - a, 32767, b);
}

}  // namespace morvex

#endif
