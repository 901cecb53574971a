// Checkerboards: the brick pattern of cells, on pictures small enough to
// work out by hand. Each case says which pixels keep the from-picture.
#include <gtest/gtest.h>

#include "support/render.h"
#include "support/test_name.h"

namespace {

using namespace morvex_test;

constexpr int kCheckerboardH = RowOf("CheckerboardH"), kCheckerboardV = RowOf("CheckerboardV");

struct Case {
    const char* what;
    int index;
    int w, h;
    std::uint32_t a, b;
    bool both_orders;                 // also top-down, with the to-picture in the other order
    bool (*keeps_from)(int x, int y); // the worked pattern
};

class Checkerboard : public testing::TestWithParam<Case> {};

TEST_P(Checkerboard, KeepsTheWorkedCells)
{
    const Case& c = GetParam();
    for (const bool top_down : {false, true}) {
        if (top_down && !c.both_orders) break;
        SCOPED_TRACE(testing::Message() << c.what << ", top-down " << top_down);
        const Picture from(Plain24(c.w, c.h, top_down, 41));
        const Picture to(Plain24(c.w, c.h, c.index == kCheckerboardH ? !top_down : top_down, 42));
        const Rendered r = Render(from, to, c.index, c.a, c.b);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, CanvasKind::kBlank,
                    [&](int x, int y) { return c.keeps_from(x, y) ? FromAt(x, y) : ToAt(x, y); });
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, Checkerboard,
    testing::Values(
        // p = 0.5. Plain cells end at 2, 4, ..., 12 and reveal up to 1, 3,
        // ..., 11; staggered cells reveal up to 0, 2, ..., 10, 12 (the last
        // clipped). H = 10: band k is row k - 1; odd bands plain, even bands
        // staggered.
        Case{"H twelve wide single frame alternates bands", kCheckerboardH, 12, 10, 0, 1, true,
             [](int x, int y) { return (x % 2 == 1) == (y % 2 == 0); }},
        // H = 1: band ends Round(k x 0.1) are 0 for k = 1..4 and 1 from
        // k = 5, so the row is drawn once, with the plain cells.
        Case{"H single row belongs to band five", kCheckerboardH, 12, 1, 0, 1, false,
             [](int x, int) { return x % 2 == 1; }},
        // W = 60, p = 30/31: plain cells of 10 keep 10 - Round(9.68) = 0; the
        // staggered cells of 10 likewise; the first staggered cell runs from
        // -5 to 5, reveals to -5 + Round(9.68) = 5: nothing kept. A 64-wide
        // picture has cells of 11 (Round(10.67)) that keep 11 - Round(10.65)
        // = 0 too, so only widths with long cells show slivers: W = 600
        // keeps 100 - 97 = 3.
        Case{"H last frame keeps slivers of long cells", kCheckerboardH, 600, 1, 30, 31, false,
             [](int x, int) { return x % 100 >= 97; }},
        // W = 24, p = 0.5: plain cells of 4 keep their right halves, x % 4
        // >= 2. Staggered ends Round((2j + 1) x 2) = 2, 6, ..., 22 and 26:
        // the first cell runs from -2 to 2 and the last from 22 to 26, both
        // half outside, revealed on their whole length of 4 before being
        // clipped: -2 + 2 = 0 and 22 + 2 = 24, so the first keeps 0 and 1
        // and the last keeps nothing. (Revealed after clipping, the first
        // would run 0 .. 2 and keep only 1, the last 22 .. 24 and keep 23.)
        // H = 10: row y is band y + 1.
        Case{"H outer staggered cells reveal on their whole length", kCheckerboardH, 24, 10, 0, 1, true,
             [](int x, int y) { return y % 2 == 0 ? x % 4 >= 2 : x % 4 < 2; }},
        // W = 9, H = 5, p = 0.5: grid values at a half round up. Plain ends
        // Round(9 x (i + 1) / 6) = Round(1.5) = 2, 3, Round(4.5) = 5, 6,
        // Round(7.5) = 8, then 9: cells of 2, 1, 2, 1, 2, 1 revealed up to
        // 1, 3, 4, 6, 7, 9 (Round(0.5) = 1), keeping x = 1, 4, 7. Band ends
        // Round(k x 5 x 0.1) = Round(0.5) = 1, 1, Round(1.5) = 2, 2, ...,
        // Round(4.5) = 5, 5: the rows belong to bands 1, 3, 5, 7, 9, all
        // plain, and the even bands are empty. (Rounding the halves down
        // would put every row in an even band, drawn with the staggered
        // cells, and move the plain cells' ends to 1, 3, 4, 6, 7; the
        // constant times n first, (5 x 1/6) x 9 = 7.499999999999999, would
        // end the fifth cell at 7.)
        Case{"H grid values at a half round up", kCheckerboardH, 9, 5, 0, 1, true,
             [](int x, int) { return x % 3 == 1; }},
        // W = 7, H = 10, p = 0.5: the third plain end is Round(21 x 1/6) =
        // Round(3.5) = 4, the product 21 formed first (3 x (7 x 1/6) is
        // 3.4999999999999996 and would end it at 3). Plain ends 1, 2, 4, 5,
        // 6, 7 and reveals 1, 2, 3, 5, 6, 7 keep x = 3 alone; staggered ends
        // 1, 2, 3, 4, 5, 6, 8 from -1 reveal up to 0, 2, 3, 4, 5, 6, 7 and
        // keep x = 0 alone. Row y is band y + 1.
        Case{"H grid values at a half take the product first", kCheckerboardH, 7, 10, 0, 1, true,
             [](int x, int y) { return y % 2 == 0 ? x == 3 : x == 0; }},
        // H = 10, p = 0.5: plain cells (0.2) keep rows 1, 3, 5, 7, 9;
        // staggered cells (0.1) keep rows 0, 2, 4, 6, 8. W = 12: band k is
        // column k - 1.
        Case{"V twelve wide single frame alternates column bands", kCheckerboardV, 12, 10, 0, 1, true,
             [](int x, int y) { return (y % 2 == 1) == (x % 2 == 0); }},
        // W = 5: band ends Round(5k / 12) = 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5,
        // 5: columns 0, 1, 2, 3, 4 belong to bands 2, 4, 6, 9, 11, so
        // columns 3 and 4 (odd bands) use the plain cells. H = 10 as above.
        Case{"V narrow picture has empty column bands", kCheckerboardV, 5, 10, 0, 1, false,
             [](int x, int y) { return (y % 2 == 1) == (x >= 3); }},
        // W = 18, H = 15, p = 0.5: the halves of the other two grids. Band
        // ends Round(18k / 12) = Round(1.5) = 2, 3, Round(4.5) = 5, 6, ...,
        // Round(16.5) = 17, 18: the even bands are the single columns
        // x = 2, 5, ..., 17. Plain cells (0.2) end at 3, 6, ..., 15 and keep
        // the row start + Round(1.5) = start + 2: y % 3 = 2. Staggered ends
        // Round(1.5 (2j + 1)) = 2, 5, 8, 11, 14, 17: cells from -2, 2, 5,
        // ..., 14 revealed up to 0, 4, 7, 10, 13, 16 (clipped to 15): they
        // keep y = 0, 1, 4, 7, 10, 13.
        Case{"V grid values at a half round up", kCheckerboardV, 18, 15, 0, 1, true,
             [](int x, int y) { return x % 3 == 2 ? (y == 0 || y % 3 == 1) : y % 3 == 2; }}),
    [](const testing::TestParamInfo<Case>& info) { return TestName(info.param.what); });

}  // namespace
