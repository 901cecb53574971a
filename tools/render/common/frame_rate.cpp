/*
 * Converts between seconds and frame numbers, and writes a rate as text. The rate stays a fraction
 * throughout, so 30000/1001 is not rounded to a decimal before use.
 */
#include "tools/render/common/frame_rate.h"

#include <cmath>
#include <cstdio>

namespace morvex::render {

std::string FrameRate::text() const
{
    if (den == 1) return std::to_string(num);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value());
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// For example, 2 s at 30000/1001 is 59.94, which gives 60 frames.
std::int64_t FramesFor(double seconds, FrameRate fps)
{
    return static_cast<std::int64_t>(std::llround(seconds * fps.num / fps.den));
}

double SecondsAt(std::int64_t k, FrameRate fps)
{
    return static_cast<double>(k) * fps.den / fps.num;
}

}  // namespace morvex::render
