// Fast rectangle transitions: the plain routines' values, computed the same
// way, and their one or two copies laid over the canvas's background row by
// row instead of over a finished canvas.
#include "effects/fast/row_composer.h"

namespace morvex {

namespace {

// The arithmetic shift rounds towards minus infinity, so an odd size loses its half pixel: 101
// gives 50.
std::int32_t Half(std::int32_t v) { return v >> 1; }

// The address of the by-value parameter serves as an array of one, which is enough because
// ComposeRectangles keeps no pointer to it after returning.
void Compose(const FastFrame& f, Canvas canvas, RectCopy first)
{
    ComposeRectangles(f, canvas, &first, 1);
}

// The order matters where the two overlap, since the second is laid over the first.
void Compose(const FastFrame& f, Canvas canvas, RectCopy first, RectCopy second)
{
    const RectCopy copies[2] = {first, second};
    ComposeRectangles(f, canvas, copies, 2);
}

constexpr bool kTo = true;
constexpr bool kFrom = false;

}  // namespace

void FastSlideInH(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    // The subtraction is unsigned, so a above b would wrap to a huge value.
    const std::int32_t s = RoundProductFirst(f.b - f.a, w, f.b);
    // The negative destination is clipped at the left edge: with w = 100 and s = 30, canvas
    // columns 0 to 69 show to-picture columns 30 to 99, and the from-picture stays in 70 to 99.
    Compose(f, Canvas::kCopy, {kTo, -s, 0, w, h, 0, 0});
}

void FastSlideInV(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t s = RoundProductFirst(f.b - f.a, h, f.b);
    Compose(f, Canvas::kCopy, {kTo, 0, -s, w, h, 0, 0});
}

void FastBoxIn(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const double p = FrameFraction(f.a, f.b);
    const std::int32_t dx = RoundFractionFirst(Half(w), p);
    const std::int32_t dy = RoundFractionFirst(Half(h), p);
    // The blank canvas supplies the to-picture as background, and the from-picture shrinks in
    // place over it. At w = 101 and dx = 50 one column is still left; at w = 100 the rectangle is
    // empty and adds nothing.
    Compose(f, Canvas::kBlank, {kFrom, dx, dy, w - 2 * dx, h - 2 * dy, dx, dy});
}

void FastBoxOut(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const double q = RemainFraction(f.a, f.b);
    const std::int32_t dx = RoundFractionFirst(Half(w), q);
    const std::int32_t dy = RoundFractionFirst(Half(h), q);
    // Roles are swapped against FastBoxIn: the to-picture is the inset, and it covers the whole
    // canvas once dx and dy are 0.
    Compose(f, Canvas::kCopy, {kTo, dx, dy, w - 2 * dx, h - 2 * dy, dx, dy});
}

void FastWipeUp(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(f.b - f.a, h, f.b);
    // Source and destination rows are both e, so the picture is uncovered in place, not moved.
    Compose(f, Canvas::kCopy, {kTo, 0, e, w, h - e, 0, e});
}

void FastWipeDown(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(h, f.a + 1, f.b);
    Compose(f, Canvas::kCopy, {kTo, 0, 0, w, e, 0, 0});
}

void FastWipeRight(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(w, f.a + 1, f.b);
    Compose(f, Canvas::kCopy, {kTo, 0, 0, e, h, 0, 0});
}

void FastWipeLeft(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(f.b - f.a, w, f.b);
    Compose(f, Canvas::kCopy, {kTo, e, 0, w - e, h, e, 0});
}

void FastSplitInV(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t d = RoundProductFirst(Half(w), f.a + 1, f.b);
    // Both strips cover the same rows, giving one band of up to three spans. At w = 101 and d =
    // 50, column 50 still shows the from-picture.
    Compose(f, Canvas::kCopy, {kTo, 0, 0, d, h, 0, 0}, {kTo, w - d, 0, d, h, w - d, 0});
}

void FastSplitOutV(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(f.a + 1, w, f.b);
    // Centred on the to-picture's width, which equals the canvas's here.
    const std::int32_t to_width = f.to_geometry.width;
    // The source column is halved like the destination, so equal widths give no shift: w = 101 and
    // e = 50 put both at 25.
    Compose(f, Canvas::kCopy,
            {kTo, Half(w - e), 0, e, h, static_cast<std::int32_t>((std::int64_t{to_width} - e) >> 1), 0});
}

void FastSplitInH(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t d = RoundProductFirst(Half(h), f.a + 1, f.b);
    // The strips cut the frame into bands, and the rows between them are plain from-picture.
    Compose(f, Canvas::kCopy, {kTo, 0, 0, w, d, 0, 0}, {kTo, 0, h - d, w, d, 0, h - d});
}

void FastSplitOutH(const FastFrame& f)
{
    const std::int32_t w = f.from_geometry.width, h = f.from_geometry.height;
    const std::int32_t e = RoundProductFirst(f.a + 1, h, f.b);
    // An odd remainder leaves the extra row below: h = 101 and e = 40 give 30 rows above and 31
    // below.
    const std::int32_t m = Half(h - e);
    Compose(f, Canvas::kCopy, {kTo, 0, m, w, e, 0, m});
}

}  // namespace morvex
