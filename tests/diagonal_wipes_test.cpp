// Diagonal wipes on small pictures with hand-worked staircases.
#include <gtest/gtest.h>

#include "support/test_name.h"

#include "support/render.h"

namespace {

using namespace morvex_test;

constexpr int kLeftDown = RowOf("DiagonalWipeLeftDown"), kLeftUp = RowOf("DiagonalWipeLeftUp"),
              kRightDown = RowOf("DiagonalWipeRightDown"), kRightUp = RowOf("DiagonalWipeRightUp");

struct Case {
    const char* what;
    int index;
    int w, h;
    std::uint32_t a, b;
    // Per picture row, top to bottom, the from-pixels kept: [first, last).
    std::vector<std::pair<int, int>> kept;
};

class DiagonalWipeTest : public testing::TestWithParam<Case> {};

TEST_P(DiagonalWipeTest, KeepsTheWorkedStaircase)
{
    const Case& c = GetParam();
    for (bool top_down : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << ", top-down " << top_down);
        const Picture from(Plain24(c.w, c.h, top_down, 21));
        const Picture to(Plain24(c.w, c.h, !top_down, 22));
        const Rendered r = Render(from, to, c.index, c.a, c.b);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [&](int x, int y) {
            const auto [first, last] = c.kept[static_cast<std::size_t>(y)];
            return x >= first && x < last ? FromAt(x, y) : ToAt(x, y);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, DiagonalWipeTest,
    testing::Values(
        // S = 7, q = 0.5, n = Round(3.5) = 4, rows from the top.
        Case{"left up, 4 x 3", kLeftUp, 4, 3, 0, 1, {{0, 4}, {0, 3}, {0, 2}}},
        // The same staircase counted from the bottom row.
        Case{"left down, 4 x 3", kLeftDown, 4, 3, 0, 1, {{0, 2}, {0, 3}, {0, 4}}},
        // n = 4: row 0 has k = 4 >= W and shows only the to-picture.
        Case{"right down, 4 x 3", kRightDown, 4, 3, 0, 1, {{0, 0}, {3, 4}, {2, 4}}},
        Case{"right up, 4 x 3", kRightUp, 4, 3, 0, 1, {{2, 4}, {3, 4}, {0, 0}}},
        // n = Round(2 / 32) = 0: nothing kept.
        Case{"left up, 1 x 1, last of 31", kLeftUp, 1, 1, 30, 31, {{0, 0}}},
        Case{"left down, 1 x 1, last of 31", kLeftDown, 1, 1, 30, 31, {{0, 0}}},
        // S = 45, p = 0.7 just below 0.7: n = Round(31.4999...) = 31, not 32.
        Case{"right down, p = 0.7", kRightDown, 40, 5, 6, 9, {{31, 40}, {30, 40}, {29, 40}, {28, 40}, {27, 40}}},
        // A tall picture: n = Round(9 x 0.25) = 2 for rows from the top;
        // rows with k <= 0 keep the whole from-row.
        Case{"right down, tall", kRightDown, 2, 7, 0, 3, {{2, 2}, {1, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}}}),
    [](const testing::TestParamInfo<Case>& info) { return TestName(info.param.what); });

}  // namespace
