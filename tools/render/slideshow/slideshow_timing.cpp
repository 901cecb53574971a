/*
 * Frame arithmetic of a slideshow: which plug-in frame a transition shows, and where holds start
 * and end.
 */
#include "tools/render/slideshow/slideshow_timing.h"

#include <algorithm>

namespace morvex::render {

PluginFrame TransitionFrame(std::int64_t k, std::int64_t n, std::uint32_t max_frames)
{
    const std::int64_t b = std::min<std::int64_t>(n, max_frames);
    // Multiplying first keeps the fraction: k 59 of n 60 with b 31 gives 1829 / 60 = 30, the last
    // frame.
    return {static_cast<std::uint32_t>(k * b / n), static_cast<std::uint32_t>(b)};
}

std::int64_t SlideshowTiming::total_frames() const
{
    std::int64_t total = 0;
    for (const std::int64_t h : holds) total += h;
    for (const std::int64_t t : transitions) total += t;
    return total;
}

std::int64_t SlideshowTiming::HoldStart(int i) const
{
    std::int64_t start = 0;
    for (int j = 0; j < i; ++j)
        start += holds[static_cast<std::size_t>(j)] + transitions[static_cast<std::size_t>(j)];
    return start;
}

}  // namespace morvex::render
