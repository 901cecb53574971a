// When each picture and each transition frame is on screen. A slideshow of
// n pictures is: picture 0 held, transition 0 -> 1, picture 1 held, ...,
// transition n-2 -> n-1, picture n-1 held. Each picture has its own hold
// and each gap its own transition length, a whole number of output frames,
// each rounded to the nearest frame.
#ifndef MORVEX_RENDER_SLIDESHOW_TIMING_H
#define MORVEX_RENDER_SLIDESHOW_TIMING_H

#include <cstdint>
#include <vector>

#include "tools/render/common/frame_rate.h"

namespace morvex::render {

// A plug-in frame: frame a of b.
struct PluginFrame {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    bool operator==(const PluginFrame& o) const { return a == o.a && b == o.b; }
};

// Output frame k (0 ... n-1) of a transition that lasts n output frames
// shows plug-in frame a of b, b = min(n, max_frames) and a = floor(k * b / n):
// every plug-in frame is shown, in order, each for n / b output frames give
// or take one. `max_frames` is the transition's limit (31).
PluginFrame TransitionFrame(std::int64_t k, std::int64_t n, std::uint32_t max_frames);

struct SlideshowTiming {
    FrameRate fps;
    std::vector<std::int64_t> holds;        // each picture's still frames
    std::vector<std::int64_t> transitions;  // each gap's frames: holds.size() - 1 of them
    std::int64_t fade_in = 0;   // frames from the background at the start
    std::int64_t fade_out = 0;  // frames to the background at the end

    int pictures() const { return static_cast<int>(holds.size()); }
    std::int64_t total_frames() const;
    // First output frame of picture i's hold; transition i -> i+1 follows it.
    std::int64_t HoldStart(int i) const;
};

}  // namespace morvex::render

#endif
