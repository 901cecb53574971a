// The contract of a frame description, checked where a broken one would
// otherwise show as a mismatch between the executors or a write past a
// row: in the debug, sanitizer and fuzzing builds (MORVEX_CHECK_GEOMETRIES)
// PaintTransition checks every description its geometry returns, before
// either executor reads it, and stops the program with the transition's
// name and the offending values. The shipped libraries do not pay for it.
//
// The contract, by kind:
//  - every kind: a known kind, and pictures that are the from- or the to-picture;
//  - rectangle copies: at most kMaxCopies of them (none lost), each inside
//    the frame once clipped as the copy clips it (copy_clip.h);
//  - row runs: a formula, and on every row 0 <= x0 <= x1 <= W;
//  - bars: a threshold within the values' range, 0 .. 32767.
#ifndef MORVEX_ENGINE_GEOMETRIES_DESCRIPTION_CHECK_H
#define MORVEX_ENGINE_GEOMETRIES_DESCRIPTION_CHECK_H

#include "engine/catalogue/transition_list.h"
#include "engine/geometries/frame_description.h"

namespace morvex {

// A broken contract, said in one line: the transition's routine and slug,
// the frame, then what is wrong with which values.
struct DescriptionBreach {
    bool found = false;
    char text[256] = {};
};

// The first way the description of `frame` of `transition` breaks its
// contract, if any.
DescriptionBreach CheckDescription(const TransitionListing& transition, const FrameArgs& frame,
                                   const FrameDescription& description);

// Writes the breach to the standard error stream and aborts, if there is
// one; else nothing.
void StopOnBreach(const DescriptionBreach& breach);

}  // namespace morvex

#endif
