#include "tools/render/slideshow/slideshow_timing.h"

#include <algorithm>
#include <cmath>

namespace morvex::render {

std::int64_t FramesFor(double seconds, int fps)
{
    return static_cast<std::int64_t>(std::llround(seconds * fps));
}

PluginFrame TransitionFrame(std::int64_t k, std::int64_t n, std::uint32_t max_frames)
{
    const std::int64_t b = std::min<std::int64_t>(n, max_frames);
    return {static_cast<std::uint32_t>(k * b / n), static_cast<std::uint32_t>(b)};
}

std::int64_t SlideshowTiming::FinalFrames(std::uint32_t max_frames) const
{
    if (hold_frames > 0 || transition_frames == 0) return hold_frames;
    const PluginFrame last = TransitionFrame(transition_frames - 1, transition_frames, max_frames);
    std::int64_t k = transition_frames - 1;
    while (k > 0 && TransitionFrame(k - 1, transition_frames, max_frames) == last) --k;
    return transition_frames - k;
}

}  // namespace morvex::render
