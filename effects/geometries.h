// The geometry of every transition: one function each, filling the
// description of a frame (frame_description.h). The catalogue
// (plugin/transitions.inc) names them.
#ifndef MORVEX_EFFECTS_GEOMETRIES_H
#define MORVEX_EFFECTS_GEOMETRIES_H

#include "effects/frame_description.h"

namespace morvex {

#define MORVEX_DECLARE_GEOMETRY(name) void name(const FrameArgs& frame, FrameDescription* description)

// Rectangle transitions: one or two rectangle copies.
MORVEX_DECLARE_GEOMETRY(SlideInH);
MORVEX_DECLARE_GEOMETRY(SlideInV);
MORVEX_DECLARE_GEOMETRY(BoxIn);
MORVEX_DECLARE_GEOMETRY(BoxOut);
MORVEX_DECLARE_GEOMETRY(WipeUp);
MORVEX_DECLARE_GEOMETRY(WipeDown);
MORVEX_DECLARE_GEOMETRY(WipeRight);
MORVEX_DECLARE_GEOMETRY(WipeLeft);
MORVEX_DECLARE_GEOMETRY(SplitInV);
MORVEX_DECLARE_GEOMETRY(SplitOutV);
MORVEX_DECLARE_GEOMETRY(SplitInH);
MORVEX_DECLARE_GEOMETRY(SplitOutH);

// Diagonal wipes: a 45-degree edge sweeping towards a corner, one run per
// row. The corner mode of each: 0 left down, 1 left up, 2 right down,
// 3 right up.
enum DiagonalCorner : std::int32_t {
    kKeepLeftFromBottom = 0,  // from-picture retreats into the bottom-left corner
    kKeepLeftFromTop = 1,     // ... into the top-left corner
    kKeepRightFromTop = 2,    // to-picture spreads from the top-left corner
    kKeepRightFromBottom = 3, // ... from the bottom-left corner
};
void DiagonalWipe(const FrameArgs& frame, std::int32_t corner_mode, FrameDescription* description);
MORVEX_DECLARE_GEOMETRY(DiagonalWipeLeftDown);
MORVEX_DECLARE_GEOMETRY(DiagonalWipeLeftUp);
MORVEX_DECLARE_GEOMETRY(DiagonalWipeRightDown);
MORVEX_DECLARE_GEOMETRY(DiagonalWipeRightUp);

// Circle in: one chord per row.
MORVEX_DECLARE_GEOMETRY(CircleIn);

// Checkerboards: the cells of every band, as rectangle copies.
MORVEX_DECLARE_GEOMETRY(CheckerboardH);
MORVEX_DECLARE_GEOMETRY(CheckerboardV);

// Random bars: the threshold; the bars draw their values as they are
// written.
MORVEX_DECLARE_GEOMETRY(RandomBarsH);
MORVEX_DECLARE_GEOMETRY(RandomBarsV);

#undef MORVEX_DECLARE_GEOMETRY

}  // namespace morvex

#endif
