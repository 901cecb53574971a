/*
 * Converts between seconds and output frames with the rate as a fraction, and adds up holds and
 * transitions as whole frames, so sums gather no rounding error.
 */
#include "tools/render/slideshow/slideshow_timing.h"

#include <algorithm>
#include <cmath>

namespace morvex::render {

std::string FrameRate::text() const
{
    if (den == 1) return std::to_string(num);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value());
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    // The point stops the zero stripping: 50/2 goes from "25.000" through "25." to "25".
    if (s.back() == '.') s.pop_back();
    return s;
}

std::int64_t FramesFor(double seconds, FrameRate fps)
{
    return static_cast<std::int64_t>(std::llround(seconds * fps.num / fps.den));
}

double SecondsAt(std::int64_t k, FrameRate fps)
{
    return static_cast<double>(k) * fps.den / fps.num;
}

PluginFrame TransitionFrame(std::int64_t k, std::int64_t n, std::uint32_t max_frames)
{
    const std::int64_t b = std::min<std::int64_t>(n, max_frames);
    // Needs 0 <= k < n, which keeps a below b: k = 59, n = 60, b = 31 gives 1829 / 60 = 30.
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
