// The fast path: an optional layer beside the plain effect routines.
//
// The plain routines are the definition of every frame: they prepare a whole
// canvas and copy rectangles, runs or rows over it, so much of a frame is
// written two or three times. For the common case — both pictures drawable
// 24-bit, uncompressed (compression 0), of the same width and height — a
// fast routine paints each output row once from spans of the two pictures
// and produces exactly the plain routine's bytes: header, pixels, and every
// byte the plain routine leaves untouched (row padding of a blank canvas, the
// gap between header and rows) left untouched. Any other input takes the
// plain routine.
//
// The geometry of a frame is computed with the plain routine's arithmetic,
// in the same order of double operations, once per frame (once per row only
// where the plain routine itself computes per row, as the circle's chords).
#ifndef MORVEX_EFFECTS_FAST_FAST_PATH_H
#define MORVEX_EFFECTS_FAST_FAST_PATH_H

#include <cstdint>

#include "effects/frame_conventions.h"
#include "image/packed_image.h"

namespace morvex {

// One frame to paint: the canvas and the two pictures, already checked to
// qualify. The canvas carries the from-picture's header, so `from_geometry`
// addresses both; the to-picture has the same width and height but its own
// storage order and pixel offset.
struct FastFrame {
    PackedImage* canvas;
    const PackedImage* from;
    const PackedImage* to;
    Geometry24 from_geometry;
    Geometry24 to_geometry;
    std::uint32_t a;
    std::uint32_t b;
    // The canvas is far larger than the caches (LargeFrame, large_frame.h):
    // plans of many short runs are blended from both whole rows, and blended
    // rows are written with streaming stores. The caller of a fast routine
    // then ends the frame with StreamFence.
    bool large_frame;
};

// Paints the frame; it cannot fail on qualifying pictures.
using FastEffectFn = void (*)(const FastFrame& frame);

// The fast routine for a plain effect and these pictures, with the frame
// description filled in; null when the effect has none or the pictures do
// not qualify. Independent of the build switch, so tests can compare the
// two paths directly.
FastEffectFn SelectFastPath(EffectFn effect, PackedImage* canvas, const PackedImage* from,
                            const PackedImage* to, std::uint32_t a, std::uint32_t b,
                            FastFrame* frame);

// Paints one frame: the fast routine when one applies (fenced after a large
// frame), else the plain one.
// Same result and same bytes either way. A build with MORVEX_FAST_PATH=OFF
// (the native-plain preset) always takes the plain routine, so the whole
// test suite can run on it.
std::int32_t PaintFrame(EffectFn effect, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b);

// The fast routines, one per plain effect (see fast_path.cpp for the table).
void FastSlideInH(const FastFrame& f);
void FastSlideInV(const FastFrame& f);
void FastBoxIn(const FastFrame& f);
void FastBoxOut(const FastFrame& f);
void FastWipeUp(const FastFrame& f);
void FastWipeDown(const FastFrame& f);
void FastWipeRight(const FastFrame& f);
void FastWipeLeft(const FastFrame& f);
void FastSplitInV(const FastFrame& f);
void FastSplitOutV(const FastFrame& f);
void FastSplitInH(const FastFrame& f);
void FastSplitOutH(const FastFrame& f);
void FastDiagonalWipeLeftDown(const FastFrame& f);
void FastDiagonalWipeLeftUp(const FastFrame& f);
void FastDiagonalWipeRightDown(const FastFrame& f);
void FastDiagonalWipeRightUp(const FastFrame& f);
void FastCircleIn(const FastFrame& f);
void FastCheckerboardH(const FastFrame& f);
void FastCheckerboardV(const FastFrame& f);
void FastRandomBarsH(const FastFrame& f);
void FastRandomBarsV(const FastFrame& f);

}  // namespace morvex

#endif
