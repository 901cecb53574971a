// The 21 frame-painting routines, one EffectFn each.
#ifndef MORVEX_EFFECTS_EFFECTS_H
#define MORVEX_EFFECTS_EFFECTS_H

#include <cstdint>

#include "effects/frame_conventions.h"

namespace morvex {

#define MORVEX_DECLARE_EFFECT(name)                                                         \
    std::int32_t name(PackedImage* canvas, const PackedImage* from, const PackedImage* to, \
                      std::uint32_t a, std::uint32_t b)

// Rectangle transitions: one or two rectangle copies.
MORVEX_DECLARE_EFFECT(SlideInH);
MORVEX_DECLARE_EFFECT(SlideInV);
MORVEX_DECLARE_EFFECT(BoxIn);
MORVEX_DECLARE_EFFECT(BoxOut);
MORVEX_DECLARE_EFFECT(WipeUp);
MORVEX_DECLARE_EFFECT(WipeDown);
MORVEX_DECLARE_EFFECT(WipeRight);
MORVEX_DECLARE_EFFECT(WipeLeft);
MORVEX_DECLARE_EFFECT(SplitInV);
MORVEX_DECLARE_EFFECT(SplitOutV);
MORVEX_DECLARE_EFFECT(SplitInH);
MORVEX_DECLARE_EFFECT(SplitOutH);

// Diagonal wipes: a 45-degree edge sweeping towards a corner.
enum DiagonalCorner : std::int32_t {
    kKeepLeftFromBottom = 0,  // from-picture retreats into the bottom-left corner
    kKeepLeftFromTop = 1,     // ... into the top-left corner
    kKeepRightFromTop = 2,    // to-picture spreads from the top-left corner
    kKeepRightFromBottom = 3, // ... from the bottom-left corner
};
std::int32_t DiagonalWipe(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                          std::uint32_t a, std::uint32_t b, std::int32_t corner_mode);
MORVEX_DECLARE_EFFECT(DiagonalWipeLeftDown);
MORVEX_DECLARE_EFFECT(DiagonalWipeLeftUp);
MORVEX_DECLARE_EFFECT(DiagonalWipeRightDown);
MORVEX_DECLARE_EFFECT(DiagonalWipeRightUp);

MORVEX_DECLARE_EFFECT(CircleIn);

MORVEX_DECLARE_EFFECT(CheckerboardH);
MORVEX_DECLARE_EFFECT(CheckerboardV);

MORVEX_DECLARE_EFFECT(RandomBarsH);
MORVEX_DECLARE_EFFECT(RandomBarsV);

#undef MORVEX_DECLARE_EFFECT

}  // namespace morvex

#endif
