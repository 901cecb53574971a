// Selection of the fast path: one table from plain routine to fast routine,
// consulted for every frame, and the one test of whether the pictures
// qualify.
#include "effects/fast/fast_path.h"

#include "effects/effects.h"
#include "effects/fast/large_frame.h"

namespace morvex {

namespace {

struct FastPathEntry {
    EffectFn plain;
    FastEffectFn fast;
};

const FastPathEntry kFastPaths[] = {
    {SlideInH, FastSlideInH},
    {SlideInV, FastSlideInV},
    {BoxIn, FastBoxIn},
    {BoxOut, FastBoxOut},
    {CircleIn, FastCircleIn},
    {WipeUp, FastWipeUp},
    {WipeDown, FastWipeDown},
    {WipeRight, FastWipeRight},
    {WipeLeft, FastWipeLeft},
    {DiagonalWipeLeftDown, FastDiagonalWipeLeftDown},
    {DiagonalWipeLeftUp, FastDiagonalWipeLeftUp},
    {DiagonalWipeRightDown, FastDiagonalWipeRightDown},
    {DiagonalWipeRightUp, FastDiagonalWipeRightUp},
    {CheckerboardH, FastCheckerboardH},
    {CheckerboardV, FastCheckerboardV},
    {SplitInV, FastSplitInV},
    {SplitOutV, FastSplitOutV},
    {SplitInH, FastSplitInH},
    {SplitOutH, FastSplitOutH},
    {RandomBarsH, FastRandomBarsH},
    {RandomBarsV, FastRandomBarsV},
    {nullptr, nullptr},
};

// Both pictures drawable, uncompressed, the same non-empty width and height.
// Compression 3 (bit fields) and pictures of different sizes or depths take
// the plain path, whose clipping and white background then matter.
bool Qualifies(const PackedImage* from, const PackedImage* to, Geometry24* from_geometry,
               Geometry24* to_geometry)
{
    if (from == nullptr || to == nullptr) return false;
    if (!ReadGeometry24(from, from_geometry) || !ReadGeometry24(to, to_geometry)) return false;
    if (ReadU32(from, kBiCompression) != kBiRgb || ReadU32(to, kBiCompression) != kBiRgb) return false;
    return from_geometry->width > 0 && from_geometry->height > 0 &&
           from_geometry->width == to_geometry->width && from_geometry->height == to_geometry->height;
}

}  // namespace

FastEffectFn SelectFastPath(EffectFn effect, PackedImage* canvas, const PackedImage* from,
                            const PackedImage* to, std::uint32_t a, std::uint32_t b,
                            FastFrame* frame)
{
    FastEffectFn fast = nullptr;
    for (const FastPathEntry* entry = kFastPaths; entry->plain != nullptr; ++entry) {
        if (entry->plain == effect) {
            fast = entry->fast;
            break;
        }
    }
    if (fast == nullptr || canvas == nullptr) return nullptr;
    if (!Qualifies(from, to, &frame->from_geometry, &frame->to_geometry)) return nullptr;
    frame->canvas = canvas;
    frame->from = from;
    frame->to = to;
    frame->a = a;
    frame->b = b;
    frame->large_frame = LargeFrame(frame->from_geometry);
    return fast;
}

std::int32_t PaintFrame(EffectFn effect, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
#if !defined(MORVEX_NO_FAST_PATH)
    FastFrame frame;
    if (const FastEffectFn fast = SelectFastPath(effect, canvas, from, to, a, b, &frame)) {
        fast(frame);
        if (frame.large_frame) StreamFence();
        return 1;
    }
#endif
    return effect(canvas, from, to, a, b);
}

}  // namespace morvex
