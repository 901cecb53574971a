// What every transition shares: the progress fractions and the rounding
// rule.
//
// Rounding and arithmetic order (these fix every pixel, so they are kept
// exactly, never simplified). Every form the geometries use:
//  - Round(x) = x + 0.5 truncated toward zero.
//  - Fraction first, Round(Y x p): p = (a + 1) / (b + 1.0) is rounded to a
//    double before Y multiplies it. 0.7 is held just below 0.7, so
//    Round(45 x 0.7) is 31, not the exact 32; no integer shortcut is allowed.
//    (BoxIn, BoxOut, the diagonal position, the checkerboards' reveals.)
//  - Product first, Round(X x Y / (b + 1)): the integer product is formed
//    exactly (in 64 bits, so huge pictures cannot wrap it), converted to
//    double and divided by b + 1.0. (Slides, wipes, splits, the bars'
//    threshold.)
//  - The circle's diameter, a double product: Round(Dg x (b - a) / (b + 1.0))
//    with Dg the double square root of W x W + H x H, multiplied by the
//    double of b - a first, then divided.
//  - The checkerboards' grid values, Round(double(n x L) x c): the integer
//    product n x L, then its double times c, the double nearest to 1/6,
//    1/12, 0.1 or 0.2 (checkerboard_cells.h).
#ifndef MORVEX_ENGINE_FRAME_CONVENTIONS_H
#define MORVEX_ENGINE_FRAME_CONVENTIONS_H

#include <cstdint>

#include "engine/integer_double_conversions.h"

namespace morvex {

// (a + 1) / (b + 1): the share of the change a frame already carries.
inline double FrameFraction(std::uint32_t a, std::uint32_t b)
{
    return ToDouble(a + 1) / (ToDouble(b) + 1.0);
}

// (b - a) / (b + 1): the share still to come.
inline double RemainFraction(std::uint32_t a, std::uint32_t b)
{
    return ToDouble(b - a) / (ToDouble(b) + 1.0);
}

inline std::int32_t Round(double x)
{
    return static_cast<std::int32_t>(TruncateToInt64(x + 0.5));
}

// Round(x * y / (b + 1)) with the product formed first.
inline std::int32_t RoundProductFirst(std::int64_t x, std::int64_t y, std::uint32_t b)
{
    return Round(ToDouble(x * y) / (ToDouble(b) + 1.0));
}

// Round(y * fraction) with the fraction already rounded to a double.
inline std::int32_t RoundFractionFirst(std::int64_t y, double fraction)
{
    return Round(ToDouble(y) * fraction);
}

}  // namespace morvex

#endif
