// The twelve transitions made of nothing but one or two rectangle copies.
// The primitives clip, so the geometry here is exactly the formula and
// nothing else. Product-first values multiply the integers as written
// before dividing (SlideInH: (b - a) x W); fraction-first values multiply by
// p or q (BoxIn, BoxOut).
#include "effects/effects.h"
#include "image/rect24.h"

namespace morvex {

namespace {

// W and H of the canvas, which carries the from-picture's header.
struct CanvasSize {
    std::int32_t w;
    std::int32_t h;
};

CanvasSize SizeOf(const PackedImage* canvas)
{
    const PictureExtent extent = ReadExtent(canvas);
    return {extent.width, extent.height};
}

std::int32_t Half(std::int32_t v) { return v >> 1; }

}  // namespace

std::int32_t SlideInH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t s = RoundProductFirst(b - a, c.w, b);
    return CopyRect24(canvas, -s, 0, c.w, c.h, to, 0, 0);
}

std::int32_t SlideInV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t s = RoundProductFirst(b - a, c.h, b);
    return CopyRect24(canvas, 0, -s, c.w, c.h, to, 0, 0);
}

std::int32_t BoxIn(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                   std::uint32_t a, std::uint32_t b)
{
    PrepareBlankCanvas(canvas, from, to);
    const CanvasSize c = SizeOf(canvas);
    const double p = FrameFraction(a, b);
    const std::int32_t dx = RoundFractionFirst(Half(c.w), p);
    const std::int32_t dy = RoundFractionFirst(Half(c.h), p);
    return CopyRect24(canvas, dx, dy, c.w - 2 * dx, c.h - 2 * dy, from, dx, dy);
}

std::int32_t BoxOut(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                    std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const double q = RemainFraction(a, b);
    const std::int32_t dx = RoundFractionFirst(Half(c.w), q);
    const std::int32_t dy = RoundFractionFirst(Half(c.h), q);
    return CopyRect24(canvas, dx, dy, c.w - 2 * dx, c.h - 2 * dy, to, dx, dy);
}

std::int32_t WipeUp(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                    std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(b - a, c.h, b);
    return CopyRect24(canvas, 0, e, c.w, c.h - e, to, 0, e);
}

std::int32_t WipeDown(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(c.h, a + 1, b);
    return CopyRect24(canvas, 0, 0, c.w, e, to, 0, 0);
}

std::int32_t WipeRight(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(c.w, a + 1, b);
    return CopyRect24(canvas, 0, 0, e, c.h, to, 0, 0);
}

std::int32_t WipeLeft(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(b - a, c.w, b);
    return CopyRect24(canvas, e, 0, c.w - e, c.h, to, e, 0);
}

std::int32_t SplitInV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t d = RoundProductFirst(Half(c.w), a + 1, b);
    if (!CopyRect24(canvas, 0, 0, d, c.h, to, 0, 0)) return 0;
    return CopyRect24(canvas, c.w - d, 0, d, c.h, to, c.w - d, 0);
}

std::int32_t SplitOutV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(a + 1, c.w, b);
    // The source band is centred on the to-picture's own width.
    const std::int32_t to_width = ReadI32(to, kBiWidth);
    return CopyRect24(canvas, Half(c.w - e), 0, e, c.h, to,
                      static_cast<std::int32_t>((std::int64_t{to_width} - e) >> 1), 0);
}

std::int32_t SplitInH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t d = RoundProductFirst(Half(c.h), a + 1, b);
    if (!CopyRect24(canvas, 0, 0, c.w, d, to, 0, 0)) return 0;
    return CopyRect24(canvas, 0, c.h - d, c.w, d, to, 0, c.h - d);
}

std::int32_t SplitOutH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const CanvasSize c = SizeOf(canvas);
    const std::int32_t e = RoundProductFirst(a + 1, c.h, b);
    // Unlike SplitOutV, the source band is centred on the canvas height.
    const std::int32_t m = Half(c.h - e);
    return CopyRect24(canvas, 0, m, c.w, e, to, 0, m);
}

}  // namespace morvex
