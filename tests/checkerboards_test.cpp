// Checkerboards: the brick pattern of cells, on pictures small enough to
// work out by hand.
#include <gtest/gtest.h>

#include "support/render.h"

namespace {

using namespace morvex_test;

constexpr int kCheckerboardH = RowOf("CheckerboardH"), kCheckerboardV = RowOf("CheckerboardV");

TEST(CheckerboardH, TwelveWideSingleFrameAlternatesBands)
{
    // p = 0.5. Plain cells end at 2, 4, ..., 12 and reveal up to 1, 3, ..., 11;
    // staggered cells reveal up to 0, 2, ..., 10, 12 (the last clipped).
    // H = 10: band k is row k - 1; odd bands plain, even bands staggered.
    for (bool top_down : {false, true}) {
        const Picture from(Plain24(12, 10, top_down, 41)), to(Plain24(12, 10, !top_down, 42));
        const Rendered r = Render(from, to, kCheckerboardH, 0, 1);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [](int x, int y) {
            const bool plain_band = y % 2 == 0;
            return (x % 2 == 1) == plain_band ? FromAt(x, y) : ToAt(x, y);
        });
    }
}

TEST(CheckerboardH, SingleRowBelongsToBandFive)
{
    // H = 1: band ends Round(k x 0.1) are 0 for k = 1..4 and 1 from k = 5,
    // so the row is drawn once, with the plain cells.
    const Picture from(Plain24(12, 1, false, 43)), to(Plain24(12, 1, false, 44));
    const Rendered r = Render(from, to, kCheckerboardH, 0, 1);
    ASSERT_EQ(r.result, NPI_OK);
    ExpectFrame(r.frame, from, to, CanvasKind::kBlank,
                [](int x, int y) { return x % 2 == 1 ? FromAt(x, y) : ToAt(x, y); });
}

TEST(CheckerboardH, LastFrameKeepsSliversOfLongCells)
{
    // W = 60, p = 30/31: plain cells of 10 keep 10 - Round(9.68) = 0; the
    // staggered cells of 10 likewise; the first staggered cell runs from -5
    // to 5, reveals to -5 + Round(9.68) = 5: nothing kept. A 64-wide picture
    // has cells of 11 (Round(10.67)) that keep 11 - Round(10.65) = 0 too, so
    // only widths with long cells show slivers: W = 600 keeps 100 - 97 = 3.
    const Picture from(Plain24(600, 1, false, 45)), to(Plain24(600, 1, false, 46));
    const Rendered r = Render(from, to, kCheckerboardH, 30, 31);
    ASSERT_EQ(r.result, NPI_OK);
    ExpectFrame(r.frame, from, to, CanvasKind::kBlank,
                [](int x, int y) { return x % 100 >= 97 ? FromAt(x, y) : ToAt(x, y); });
}

TEST(CheckerboardV, TwelveWideSingleFrameAlternatesColumnBands)
{
    // H = 10, p = 0.5: plain cells (0.2) keep rows 1, 3, 5, 7, 9; staggered
    // cells (0.1) keep rows 0, 2, 4, 6, 8. W = 12: band k is column k - 1.
    for (bool top_down : {false, true}) {
        const Picture from(Plain24(12, 10, top_down, 47)), to(Plain24(12, 10, top_down, 48));
        const Rendered r = Render(from, to, kCheckerboardV, 0, 1);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [](int x, int y) {
            const bool plain_band = x % 2 == 0;
            return (y % 2 == 1) == plain_band ? FromAt(x, y) : ToAt(x, y);
        });
    }
}

TEST(CheckerboardV, NarrowPictureHasEmptyColumnBands)
{
    // W = 5: band ends Round(5k / 12) = 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5:
    // columns 0, 1, 2, 3, 4 belong to bands 2, 4, 6, 9, 11, so columns 3
    // and 4 (odd bands) use the plain cells. H = 10 as above.
    const Picture from(Plain24(5, 10, false, 49)), to(Plain24(5, 10, false, 50));
    const Rendered r = Render(from, to, kCheckerboardV, 0, 1);
    ASSERT_EQ(r.result, NPI_OK);
    ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [](int x, int y) {
        const bool plain_band = x >= 3;
        return (y % 2 == 1) == plain_band ? FromAt(x, y) : ToAt(x, y);
    });
}

}  // namespace
