// Circle in: the chords of the shrinking circle, row by row.
#include <gtest/gtest.h>

#include "support/render.h"

namespace {

using namespace morvex_test;

constexpr int kCircleIn = RowOf("CircleIn");

// Kept from-pixels [first, last) per row; rows not listed keep nothing.
void ExpectChords(const Picture& from, const Picture& to, std::uint32_t a, std::uint32_t b,
                  const std::map<int, std::pair<int, int>>& chords)
{
    const Rendered r = Render(from, to, kCircleIn, a, b);
    ASSERT_EQ(r.result, NPI_OK);
    ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [&](int x, int y) {
        const auto it = chords.find(y);
        return it != chords.end() && x >= it->second.first && x < it->second.second ? FromAt(x, y) : ToAt(x, y);
    });
}

TEST(CircleIn, TenByTenSingleFrame)
{
    // Dg = sqrt(200), g = Round(7.07) = 7, r2 = 12, hg = 3, centre (5, 5):
    // rows 2..7; u = trunc(2 sqrt(12 - o^2)) = 3, 5, 6, 6, 6, 5.
    for (bool top_down : {false, true}) {
        const Picture from(Plain24(10, 10, top_down, 31)), to(Plain24(10, 10, !top_down, 32));
        ExpectChords(from, to, 0, 1, {{2, {4, 7}}, {3, {3, 8}}, {4, {2, 8}}, {5, {2, 8}}, {6, {2, 8}}, {7, {3, 8}}});
    }
}

TEST(CircleIn, TallPictureIsAsCompleteAtTheBottomAsAtTheTop)
{
    // 4 x 12: Dg = sqrt(160) = 12.65, g = Round(12.65 x 2 / 3) = 8, r2 = 16,
    // hg = 4, centre (2, 6): rows 2..9. Chords wider than the frame start at
    // column 0 and are cut at the right edge.
    const Picture from(Plain24(4, 12, false, 33)), to(Plain24(4, 12, false, 34));
    ExpectChords(from, to, 0, 2,
                 {{2, {2, 2}}, {3, {0, 4}}, {4, {0, 4}}, {5, {0, 4}}, {6, {0, 4}}, {7, {0, 4}}, {8, {0, 4}}, {9, {0, 4}}});
}

TEST(CircleIn, DiameterIsTheProductOfTheDiagonalAndBMinusAFirst)
{
    // 12 x 5, frame 10 of 25: Dg = sqrt(144 + 25) = 13 exactly. Product
    // first, 13 x 15 = 195 and 195 / 26 = 7.5 exactly, so g = Round(7.5) =
    // 8. (Fraction first, 15 / 26 is held as a double just below 15/26,
    // 13 times it is 7.499999999999999 and g would be 7: rows 0 .. 4 would
    // keep 4..8, 3..8, 3..8, 3..8, 4..8.) With g = 8: r2 = 16, hg = 4,
    // centre (6, 2): rows -2 .. 5, so 0 .. 4; o = -2 .. 2 gives u =
    // trunc(2 sqrt(16 - o^2)) = 6, 7, 8, 7, 6 from x0 = 6 - u div 2 = 3, 3,
    // 2, 3, 3.
    for (bool top_down : {false, true}) {
        const Picture from(Plain24(12, 5, top_down, 37)), to(Plain24(12, 5, !top_down, 38));
        ExpectChords(from, to, 10, 25, {{0, {3, 9}}, {1, {3, 10}}, {2, {2, 10}}, {3, {3, 10}}, {4, {3, 9}}});
    }
}

TEST(CircleIn, LateFramesOfSmallPicturesShowTheToPicture)
{
    // 3 x 3, last of 31: g = Round(4.24 / 32) = 0, no row touched.
    const Picture from(Plain24(3, 3, false, 35)), to(Plain24(3, 3, false, 36));
    ExpectChords(from, to, 30, 31, {});
}

}  // namespace
