// Frames per second and the time of a frame: the clock of every video and
// animation the tool writes.
#ifndef MORVEX_RENDER_FRAME_RATE_H
#define MORVEX_RENDER_FRAME_RATE_H

#include <cstdint>
#include <string>

namespace morvex::render {

// Frames per second as a fraction: 30, 25, 30000/1001 (29.97).
struct FrameRate {
    int num = 30;
    int den = 1;
    double value() const { return static_cast<double>(num) / den; }
    // "30", "29.97", "30000/1001"
    std::string text() const;
};

// Output frames for `seconds` at `fps`, rounded to the nearest frame.
std::int64_t FramesFor(double seconds, FrameRate fps);
// Seconds from the video's start to output frame k.
double SecondsAt(std::int64_t k, FrameRate fps);

}  // namespace morvex::render

#endif
