// The two parameters every plug-in takes, as hosts list them: index, name,
// default and explanation. The plug-ins report them through
// f0r_get_param_info, and the editors' descriptions (frei0r/kdenlive/) are
// written from the same constants.
//
// The explanations carry what users of MLT and GStreamer need and do not
// find elsewhere in the host: the keyframes that animate a mixer, the exact
// rule from progress to frame, that progress 1 is the last frame and not
// the to-picture, and that MLT's slicing (its `threads` property) breaks
// these geometries. MLT decides slicing from that property alone; a
// plug-in cannot refuse it.
#ifndef MORVEX_FREI0R_PARAMETERS_H
#define MORVEX_FREI0R_PARAMETERS_H

#include "frei0r/fixed_text.h"

namespace morvex::frei0r {

enum Parameter : int { kProgress = 0, kFrames = 1, kParameterCount = 2 };

constexpr const char* kProgressName = "progress";
constexpr const char* kFramesName = "frames";
constexpr double kDefaultProgress = 0.0;
constexpr double kDefaultFrames = 1.0;

// MLT's keyframe string that animates progress from 0 at the transition's
// first frame to 1 at its last (-1: the last frame, whatever the length),
// and the same course backwards.
constexpr const char* kProgressKeyframes = "0=0;-1=1";
constexpr const char* kReversedProgressKeyframes = "0=1;-1=0";

constexpr FixedText ProgressExplanation()
{
    FixedText e;
    e.Append("How far the transition has come, 0 to 1: animate it from 0 to 1 over the transition ");
    e.Append("(MLT keyframes: progress=\"").Append(kProgressKeyframes).Append("\"). ");
    e.Append("Shows frame a = min(b - 1, floor(progress * b + 1e-9)) of the b frames; 1 is the last frame, ");
    e.Append("b - 1, not the to-picture: cut to the to-picture when the transition ends. ");
    e.Append("In MLT leave threads unset or 1: each slice would be painted as a whole frame");
    return e;
}

// The frames parameter's explanation for a transition whose frame limit is
// `limit`.
constexpr FixedText FramesExplanation(unsigned limit)
{
    FixedText e;
    e.Append("Frame count b as a fraction of the transition's limit of ").AppendNumber(limit);
    e.Append(" frames: b = max(1, round(frames * ").AppendNumber(limit);
    e.Append(")); 1, the default, gives all ").AppendNumber(limit);
    e.Append(" frames, k/").AppendNumber(limit).Append(" gives k frames for a coarser, stepped look");
    return e;
}

}  // namespace morvex::frei0r

#endif
