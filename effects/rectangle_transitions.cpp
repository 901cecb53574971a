// The twelve transitions made of nothing but one or two rectangle copies.
// The primitives clip, so the geometry here is exactly the formula and
// nothing else. Product-first values multiply the integers as written
// before dividing (SlideInH: (b - a) x W); fraction-first values multiply by
// p or q (BoxIn, BoxOut). W and H are read from the canvas, which carries
// the from-picture's header.
#include "effects/effects.h"
#include "image/rect24.h"

namespace morvex {

namespace {

// An odd size rounds down, so 101 gives 50.
std::int32_t Half(std::int32_t v) { return v >> 1; }

}  // namespace

std::int32_t SlideInH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    // Preparation comes before ReadExtent because it writes the header that the size is read from;
    // the same order holds in every function below.
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    // With a width of 100 and b = 10, frame 5 gives s = 50: the to-picture starts at x = -50, and
    // clipping leaves its right half on the canvas's left half. b - a is unsigned, so a must not
    // exceed b.
    const std::int32_t s = RoundProductFirst(b - a, c.width, b);
    return CopyRect24(canvas, -s, 0, c.width, c.height, to, 0, 0);
}

std::int32_t SlideInV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    // The offset shrinks as a grows, so the to-picture comes down from above the top edge.
    const std::int32_t s = RoundProductFirst(b - a, c.height, b);
    return CopyRect24(canvas, 0, -s, c.width, c.height, to, 0, 0);
}

std::int32_t BoxIn(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                   std::uint32_t a, std::uint32_t b)
{
    PrepareBlankCanvas(canvas, from, to);
    const PictureExtent c = ReadExtent(canvas);
    const double p = FrameFraction(a, b);
    const std::int32_t dx = RoundFractionFirst(Half(c.width), p);
    const std::int32_t dy = RoundFractionFirst(Half(c.height), p);
    // Source and destination share dx and dy, so the from-picture does not move. For 101 x 80 and
    // p = 0.5, dx = 25 and dy = 20 leave a box of 51 x 40, with the odd column inside it.
    return CopyRect24(canvas, dx, dy, c.width - 2 * dx, c.height - 2 * dy, from, dx, dy);
}

std::int32_t BoxOut(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                    std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const double q = RemainFraction(a, b);
    // These are margins, so a smaller q gives a larger to-picture box; at q = 0 it covers the
    // canvas.
    const std::int32_t dx = RoundFractionFirst(Half(c.width), q);
    const std::int32_t dy = RoundFractionFirst(Half(c.height), q);
    return CopyRect24(canvas, dx, dy, c.width - 2 * dx, c.height - 2 * dy, to, dx, dy);
}

std::int32_t WipeUp(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                    std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    // Rows from e down take the to-picture. For a height of 200 and b = 10, e goes from 200 (an
    // empty rectangle) at frame 0 to 20 at frame 9, whose top 20 rows still show the from-picture.
    const std::int32_t e = RoundProductFirst(b - a, c.height, b);
    return CopyRect24(canvas, 0, e, c.width, c.height - e, to, 0, e);
}

std::int32_t WipeDown(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    // Counting a + 1 gives frame 0 a first band already and makes e the full height on frame b -
    // 1.
    const std::int32_t e = RoundProductFirst(c.height, a + 1, b);
    return CopyRect24(canvas, 0, 0, c.width, e, to, 0, 0);
}

std::int32_t WipeRight(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const std::int32_t e = RoundProductFirst(c.width, a + 1, b);
    return CopyRect24(canvas, 0, 0, e, c.height, to, 0, 0);
}

std::int32_t WipeLeft(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const std::int32_t e = RoundProductFirst(b - a, c.width, b);
    return CopyRect24(canvas, e, 0, c.width - e, c.height, to, e, 0);
}

std::int32_t SplitInV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    // d is at most half the width, so the two edge bands cannot overlap. A width of 101 ends with
    // d = 50, and column 50 keeps the from-picture.
    const std::int32_t d = RoundProductFirst(Half(c.width), a + 1, b);
    if (!CopyRect24(canvas, 0, 0, d, c.height, to, 0, 0)) return 0;
    return CopyRect24(canvas, c.width - d, 0, d, c.height, to, c.width - d, 0);
}

std::int32_t SplitOutV(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const std::int32_t e = RoundProductFirst(a + 1, c.width, b);
    // The source band is centred on the to-picture's own width.
    const std::int32_t to_width = ReadI32(to, kBiWidth);
    // A band wider than the to-picture gets a negative source x and relies on clipping: with a
    // width of 100, e = 80 and to_width = 60, the source starts at -10 and the destination at 10,
    // so the 60 columns land on 20 to 79.
    return CopyRect24(canvas, Half(c.width - e), 0, e, c.height, to,
                      static_cast<std::int32_t>((std::int64_t{to_width} - e) >> 1), 0);
}

std::int32_t SplitInH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                      std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const std::int32_t d = RoundProductFirst(Half(c.height), a + 1, b);
    if (!CopyRect24(canvas, 0, 0, c.width, d, to, 0, 0)) return 0;
    return CopyRect24(canvas, 0, c.height - d, c.width, d, to, 0, c.height - d);
}

std::int32_t SplitOutH(PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                       std::uint32_t a, std::uint32_t b)
{
    PrepareCopyCanvas(canvas, from);
    const PictureExtent c = ReadExtent(canvas);
    const std::int32_t e = RoundProductFirst(a + 1, c.height, b);
    // Unlike SplitOutV, the source band is centred on the canvas height.
    const std::int32_t m = Half(c.height - e);
    // One offset serves both pictures, so the band opens in place: a height of 100 and e = 40 show
    // rows 30 to 69.
    return CopyRect24(canvas, 0, m, c.width, e, to, 0, m);
}

}  // namespace morvex
