// The twelve transitions made of nothing but one or two rectangle copies.
// The rectangle copy's clipping applies, so the geometry here is exactly the
// formula and nothing else. Product-first values multiply the integers as
// written before dividing (SlideInH: (b - a) x W); fraction-first values
// multiply by p or q (BoxIn, BoxOut).
#include "engine/geometries/geometries.h"

namespace morvex {

namespace {

std::int32_t Half(std::int32_t v) { return v >> 1; }

constexpr WhichPicture kFrom = WhichPicture::kFrom;
constexpr WhichPicture kTo = WhichPicture::kTo;

}  // namespace

void SlideInH(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t s = RoundProductFirst(f.b - f.a, f.width, f.b);
    d->Add({kTo, -s, 0, f.width, f.height, 0, 0});
}

void SlideInV(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t s = RoundProductFirst(f.b - f.a, f.height, f.b);
    d->Add({kTo, 0, -s, f.width, f.height, 0, 0});
}

void BoxIn(const FrameArgs& f, FrameDescription* d)
{
    const double p = FrameFraction(f.a, f.b);
    const std::int32_t dx = RoundFractionFirst(Half(f.width), p);
    const std::int32_t dy = RoundFractionFirst(Half(f.height), p);
    d->Add({kFrom, dx, dy, f.width - 2 * dx, f.height - 2 * dy, dx, dy});
}

void BoxOut(const FrameArgs& f, FrameDescription* d)
{
    const double q = RemainFraction(f.a, f.b);
    const std::int32_t dx = RoundFractionFirst(Half(f.width), q);
    const std::int32_t dy = RoundFractionFirst(Half(f.height), q);
    d->Add({kTo, dx, dy, f.width - 2 * dx, f.height - 2 * dy, dx, dy});
}

void WipeUp(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.b - f.a, f.height, f.b);
    d->Add({kTo, 0, e, f.width, f.height - e, 0, e});
}

void WipeDown(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.height, f.a + 1, f.b);
    d->Add({kTo, 0, 0, f.width, e, 0, 0});
}

void WipeRight(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.width, f.a + 1, f.b);
    d->Add({kTo, 0, 0, e, f.height, 0, 0});
}

void WipeLeft(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.b - f.a, f.width, f.b);
    d->Add({kTo, e, 0, f.width - e, f.height, e, 0});
}

void SplitInV(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t s = RoundProductFirst(Half(f.width), f.a + 1, f.b);
    d->Add({kTo, 0, 0, s, f.height, 0, 0});
    d->Add({kTo, f.width - s, 0, s, f.height, f.width - s, 0});
}

void SplitOutV(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.a + 1, f.width, f.b);
    // The source band is centred on the to-picture's own width.
    d->Add({kTo, Half(f.width - e), 0, e, f.height, static_cast<std::int32_t>((std::int64_t{f.to_width} - e) >> 1),
            0});
}

void SplitInH(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t s = RoundProductFirst(Half(f.height), f.a + 1, f.b);
    d->Add({kTo, 0, 0, f.width, s, 0, 0});
    d->Add({kTo, 0, f.height - s, f.width, s, 0, f.height - s});
}

void SplitOutH(const FrameArgs& f, FrameDescription* d)
{
    const std::int32_t e = RoundProductFirst(f.a + 1, f.height, f.b);
    // Unlike SplitOutV, the source band is centred on the canvas height.
    const std::int32_t m = Half(f.height - e);
    d->Add({kTo, 0, m, f.width, e, 0, m});
}

}  // namespace morvex
