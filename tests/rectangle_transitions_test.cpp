// The twelve rectangle transitions on small pictures, against geometry
// worked out by hand from their formulas. Each case gives the one value
// (or two) the rounding produces; the expectation then says which picture
// every pixel shows, so a wrong rounding, a swapped axis or a wrong source
// offset shows up as pixels.
#include <gtest/gtest.h>

#include "support/test_name.h"

#include "support/render.h"

namespace {

using namespace morvex_test;

constexpr int kSlideInH = RowOf("SlideInH"), kSlideInV = RowOf("SlideInV"), kBoxIn = RowOf("BoxIn"),
              kBoxOut = RowOf("BoxOut"), kWipeUp = RowOf("WipeUp"), kWipeDown = RowOf("WipeDown"),
              kWipeRight = RowOf("WipeRight"), kWipeLeft = RowOf("WipeLeft"), kSplitInV = RowOf("SplitInV"),
              kSplitOutV = RowOf("SplitOutV"), kSplitInH = RowOf("SplitInH"), kSplitOutH = RowOf("SplitOutH");

struct Case {
    const char* what;
    int index;
    int w, h;
    std::uint32_t a, b;
    int v1, v2;  // the worked values: s, e, d, or dx and dy
};

bool In(int v, int lo, int hi) { return v >= lo && v < hi; }

// Which picture pixel (x, y) of the frame shows, for the case's values.
Shows Expected(const Case& c, int x, int y)
{
    const int w = c.w, h = c.h, v = c.v1;
    switch (c.index) {
    case kSlideInH: return x < w - v ? ToAt(x + v, y) : FromAt(x, y);
    case kSlideInV: return y < h - v ? ToAt(x, y + v) : FromAt(x, y);
    case kBoxIn:
        return In(x, v, w - v) && In(y, c.v2, h - c.v2) ? FromAt(x, y) : ToAt(x, y);
    case kBoxOut:
        return In(x, v, w - v) && In(y, c.v2, h - c.v2) ? ToAt(x, y) : FromAt(x, y);
    case kWipeUp: return y >= v ? ToAt(x, y) : FromAt(x, y);
    case kWipeDown: return y < v ? ToAt(x, y) : FromAt(x, y);
    case kWipeRight: return x < v ? ToAt(x, y) : FromAt(x, y);
    case kWipeLeft: return x >= v ? ToAt(x, y) : FromAt(x, y);
    case kSplitInV: return x < v || x >= w - v ? ToAt(x, y) : FromAt(x, y);
    case kSplitOutV: return In(x, (w - v) / 2, (w - v) / 2 + v) ? ToAt(x, y) : FromAt(x, y);
    case kSplitInH: return y < v || y >= h - v ? ToAt(x, y) : FromAt(x, y);
    case kSplitOutH: return In(y, (h - v) / 2, (h - v) / 2 + v) ? ToAt(x, y) : FromAt(x, y);
    }
    return White();
}

class RectangleTransition : public testing::TestWithParam<Case> {};

TEST_P(RectangleTransition, ShowsTheWorkedGeometry)
{
    const Case& c = GetParam();
    // Every storage-order combination: the frame follows the from-picture's
    // order and the to-picture is placed the right way up.
    for (int orders = 0; orders < 4; ++orders) {
        SCOPED_TRACE(testing::Message() << c.what << ", from top-down " << (orders & 1) << ", to top-down "
                                        << (orders >> 1));
        const Picture from(Plain24(c.w, c.h, orders & 1, 11));
        const Picture to(Plain24(c.w, c.h, orders >> 1, 12));
        const Rendered r = Render(from, to, c.index, c.a, c.b);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, morvex::kTransitionList[c.index].canvas,
                    [&](int x, int y) { return Expected(c, x, y); });
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, RectangleTransition,
    testing::Values(
        // Round(9 x 100 / 10) = 90: to-columns 90..99 at canvas columns 0..9.
        Case{"SlideInH first of 9", kSlideInH, 100, 3, 0, 9, 90, 0},
        Case{"SlideInH last of 31", kSlideInH, 13, 2, 30, 31, 0, 0},  // Round(13/32) = 0
        Case{"SlideInV 3 of 4", kSlideInV, 5, 7, 2, 4, 3, 0},          // Round(2 x 7 / 5) = Round(2.8)
        Case{"WipeRight first of 9", kWipeRight, 100, 2, 0, 9, 10, 0},
        Case{"WipeRight one pixel wide", kWipeRight, 1, 3, 0, 1, 1, 0},  // Round(0.5) = 1
        Case{"WipeDown half", kWipeDown, 4, 7, 0, 1, 4, 0},               // Round(3.5) = 4
        // Product first: Round(45 x 7 / 10) = Round(31.5) = 32, where the
        // fraction first, Round(45 x 0.7), would give 31.
        Case{"WipeDown product first", kWipeDown, 3, 45, 6, 9, 32, 0},
        Case{"WipeUp", kWipeUp, 3, 7, 0, 1, 4, 0},                        // Round(7 / 2)
        Case{"WipeLeft", kWipeLeft, 10, 2, 6, 9, 3, 0},                   // Round(3 x 10 / 10)
        Case{"SplitInV", kSplitInV, 101, 2, 1, 3, 25, 0},                 // Round(50 x 2 / 4)
        Case{"SplitInH odd height", kSplitInH, 3, 9, 3, 4, 3, 0},        // Round(4 x 4 / 5) = Round(3.2)
        Case{"SplitOutV", kSplitOutV, 11, 2, 2, 9, 3, 0},                 // Round(3 x 11 / 10) = Round(3.3)
        Case{"SplitOutH", kSplitOutH, 3, 10, 4, 5, 8, 0},                 // Round(5 x 10 / 6) = Round(8.33)
        // p = 0.7 is held just below 0.7: Round(45 x p) = 31, where the exact
        // product-first value Round(315 / 10) would be 32.
        Case{"BoxIn p = 0.7", kBoxIn, 91, 5, 6, 9, 31, 1},
        Case{"BoxOut q = 0.7", kBoxOut, 91, 5, 2, 9, 31, 1},
        Case{"BoxIn one pixel wide", kBoxIn, 1, 9, 0, 1, 0, 2},           // W div 2 = 0; Round(4 x 0.5)
        Case{"BoxOut last of 31", kBoxOut, 64, 64, 30, 31, 1, 1},         // Round(32 / 32)
        // Product first on a tie, every other form: the integer product over
        // b + 1 is exactly n + 0.5 and rounds up, where the fraction first
        // lands just below the half and gives one less. 15 x 11 / 22 = 7.5
        // gives 8, while 11 x (15 / 22.0) gives 7 (frames 6 and 14 of 21:
        // b - a = 15 and a + 1 = 15); 45 x 7 / 10 = 31.5 gives 32, not 31.
        Case{"SlideInH product first", kSlideInH, 11, 2, 6, 21, 8, 0},
        Case{"SlideInV product first", kSlideInV, 2, 11, 6, 21, 8, 0},
        Case{"WipeUp product first", kWipeUp, 2, 11, 6, 21, 8, 0},
        Case{"WipeLeft product first", kWipeLeft, 11, 2, 6, 21, 8, 0},
        Case{"WipeRight product first", kWipeRight, 45, 2, 6, 9, 32, 0},
        Case{"SplitOutV product first", kSplitOutV, 11, 2, 14, 21, 8, 0},
        Case{"SplitOutH product first", kSplitOutH, 2, 11, 14, 21, 8, 0},
        Case{"SplitInV product first", kSplitInV, 22, 2, 14, 21, 8, 0},    // W div 2 = 11
        Case{"SplitInH product first", kSplitInH, 2, 23, 14, 21, 8, 0}),   // H div 2 = 11
    [](const testing::TestParamInfo<Case>& info) { return TestName(info.param.what); });

// Both pictures the same size is the rule, but a host may hand over any
// two; copies then stop at the to-picture's edges and never read past it.
TEST(RectangleTransitions, SmallerToPictureIsClippedNotOverread)
{
    const Picture from(Plain24(20, 9, false, 13));
    const Picture to(Plain24(6, 4, true, 14));
    // SplitOutV centres on the to-picture's width: e = Round(2 x 20 / 4) = 10,
    // canvas column 5, source column (6 - 10) div 2 = -2: the extent is cut
    // to the source width 6, then the two missing columns move the
    // destination to 7, leaving 4 columns.
    const Rendered r = Render(from, to, kSplitOutV, 1, 3);
    ASSERT_EQ(r.result, NPI_OK);
    ExpectFrame(r.frame, from, to, CanvasKind::kCopy, [](int x, int y) {
        return x >= 7 && x < 11 && y < 4 ? ToAt(x - 7, y) : FromAt(x, y);
    });
    // BoxIn on a blank canvas: white wherever the to-picture does not reach.
    const Rendered box = Render(from, to, kBoxIn, 0, 1);
    ASSERT_EQ(box.result, NPI_OK);
    ExpectFrame(box.frame, from, to, CanvasKind::kBlank, [](int x, int y) {
        if (x >= 5 && x < 15 && y >= 2 && y < 7) return FromAt(x, y);  // Round(10 x 0.5), Round(4 x 0.5)
        return x < 6 && y < 4 ? ToAt(x, y) : White();
    });
}

TEST(RectangleTransitions, OtherDepthsFailOrLeaveWhite)
{
    const Picture from(Plain24(8, 4, false, 15));
    PictureLayout deep = Plain24(8, 4, false, 16);
    deep.bit_count = 32;
    const Picture deep_picture(deep);
    for (int index : {kSlideInH, kSlideInV, kBoxIn, kBoxOut, kWipeUp, kWipeDown, kWipeRight, kWipeLeft,
                      kSplitInV, kSplitOutV, kSplitInH, kSplitOutH}) {
        EXPECT_EQ(Render(deep_picture, from, index, 0, 2).result, NPI_FAILED) << "from 32-bit, row " << index;
        const Rendered r = Render(from, deep_picture, index, 0, 2);
        EXPECT_EQ(r.result, index == kBoxIn ? NPI_OK : NPI_FAILED) << "to 32-bit, row " << index;
    }
    // A failed frame leaves the buffer as the routine left it: the copy
    // canvas holds the whole from-picture, BoxIn its header bytes alone
    // (its fill and copies cannot draw on a canvas of that depth), and a
    // transition that walks the from-picture's rows itself writes nothing.
    const std::size_t header = deep.header_size;
    for (int index : {kSlideInH, kBoxIn, RowOf("CircleIn"), RowOf("CheckerboardH")}) {
        const Rendered r = Render(deep_picture, from, index, 0, 2);
        const bool copy = index == kSlideInH;
        const std::size_t written = copy ? deep_picture.bytes.size() : index == kBoxIn ? header : 0;
        for (std::size_t i = 0; i < r.frame.bytes.size(); ++i) {
            const std::uint8_t want = i < written ? deep_picture.bytes[i] : kBufferPattern;
            if (r.frame.bytes[i] != want) {
                ADD_FAILURE() << "failed frame of row " << index << " differs at byte " << i;
                break;
            }
        }
    }
    // BoxIn draws its box on white: dx = Round(4 / 3) = 1, dy = Round(2 / 3) = 1.
    const Rendered box = Render(from, deep_picture, kBoxIn, 0, 2);
    ExpectFrame(box.frame, from, deep_picture, CanvasKind::kBlank, [](int x, int y) {
        return x >= 1 && x < 7 && y >= 1 && y < 3 ? FromAt(x, y) : White();
    });
}

}  // namespace
