// From the host's two parameters to the engine's frame a of b.
//
// frei0r hands every double parameter over as a value in [0, 1], and both
// hosts present it so (MLT's metadata gives such a parameter the range
// 0 to 1 and clamps its default into it; GStreamer makes it a property
// from 0 to 1). So the frame count b is carried as a fraction of the
// transition's frame limit, and progress is the fraction of the transition
// that has passed.
#ifndef MORVEX_FREI0R_FRAME_CHOICE_H
#define MORVEX_FREI0R_FRAME_CHOICE_H

#include <cmath>
#include <cstdint>

namespace morvex::frei0r {

// A parameter value as the plug-in keeps it: within [0, 1]; NaN counts as
// `fallback` (the parameter's default).
inline double ClampedParameter(double value, double fallback)
{
    if (std::isnan(value)) return fallback;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

// b = max(1, round(frames × limit)): frames = 1 gives the limit, and
// k / limit gives k frames, whatever rounding the host's k / limit carried.
inline std::uint32_t FrameCount(double frames, std::uint32_t limit)
{
    const double count = std::floor(frames * static_cast<double>(limit) + 0.5);
    return count < 1.0 ? 1u : static_cast<std::uint32_t>(count);
}

// a = min(b - 1, floor(progress × b)): [0, 1] cut into b equal spans, one
// per frame, in order, the end point 1 belonging to the last. Keyframed from
// 0 to 1 over n editor frames (progress k / (n - 1)), the first editor frame
// shows frame 0, the first frame that differs from the from-picture, and
// the last shows frame b - 1; with n = b each editor frame shows its own
// frame, and with n > b every frame is shown about n / b times. A progress
// meant to land on the start of a span (15/22 of 22 frames) may arrive a
// rounding step short of it (15/22 × 22 is 14.999999999999998 in doubles):
// a nudge of 1e-9, far below the step between any two editor frames, keeps
// such a value on its frame.
inline std::uint32_t FrameForProgress(double progress, std::uint32_t b)
{
    const double span = std::floor(progress * static_cast<double>(b) + 1e-9);
    if (!(span > 0.0)) return 0;
    const double last = static_cast<double>(b - 1);
    return static_cast<std::uint32_t>(span < last ? span : last);
}

}  // namespace morvex::frei0r

#endif
