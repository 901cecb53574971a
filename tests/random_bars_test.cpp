// Random bars: which bars keep the from-picture, decided by the fixed
// sequence that restarts for every frame.
#include <gtest/gtest.h>

#include "support/render.h"
#include "support/test_name.h"

namespace {

using namespace morvex_test;

constexpr int kRandomBarsH = RowOf("RandomBarsH"), kRandomBarsV = RowOf("RandomBarsV");

// The worked values of the sequence: its first value after the reset to 0;
// the threshold of a single frame, Round(32767 / 2) = Round(16383.5), under
// which bars 2 and 7 of the first eight switch; and the threshold of frame
// 0 of 27, Round(27 x 32767 / 28), which is the 45th value (bar 44 ties
// and keeps the from-picture).
constexpr std::uint32_t kFirstValue = 38;
constexpr std::uint32_t kSingleFrameThreshold = 16384;
constexpr std::uint32_t kFirstOf27Threshold = 31597;
constexpr std::size_t kBarOnTheThreshold = 44;

// The sequence the bars draw from, restarted at 0.
std::vector<std::uint32_t> Sequence(int count)
{
    std::vector<std::uint32_t> values;
    std::uint32_t state = 0;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        values.push_back((state >> 16) & 0x7FFF);
    }
    return values;
}

// The sequence above is the plug-in's: its worked values hold, and the
// frames of a single-frame transition switch exactly bars 2 and 7 of the
// first eight, rows and columns alike.
TEST(RandomBars, SequenceAndThresholdsOfTheWorkedFrames)
{
    const std::vector<std::uint32_t> v = Sequence(45);
    EXPECT_EQ(v[0], kFirstValue);
    for (int bar : {0, 1, 3, 4, 5, 6}) EXPECT_LE(v[static_cast<std::size_t>(bar)], kSingleFrameThreshold) << bar;
    for (int bar : {2, 7}) EXPECT_GT(v[static_cast<std::size_t>(bar)], kSingleFrameThreshold) << bar;
    EXPECT_EQ(v[kBarOnTheThreshold], kFirstOf27Threshold);

    const Picture from(Plain24(8, 8, false, 57)), to(Plain24(8, 8, false, 58));
    auto switched = [](int bar) { return bar == 2 || bar == 7; };
    const Rendered columns = Render(from, to, kRandomBarsV, 0, 1);
    ASSERT_EQ(columns.result, NPI_OK);
    ExpectFrame(columns.frame, from, to, CanvasKind::kBlank,
                [&](int x, int y) { return switched(x) ? ToAt(x, y) : FromAt(x, y); });
    const Rendered rows = Render(from, to, kRandomBarsH, 0, 1);
    ASSERT_EQ(rows.result, NPI_OK);
    // Bottom-up: stored row k is picture row 7 - k.
    ExpectFrame(
        rows.frame, from, to, CanvasKind::kBlank,
        [&](int x, int y) { return switched(7 - y) ? ToAt(x, y) : FromAt(x, y); },
        [&](int stored_row) { return !switched(stored_row); });
}

// Bars by storage order: for a bottom-up picture the first value decides
// the bottom row. Kept rows bring their padding along.
TEST(RandomBarsH, FirstValueDecidesTheFirstStoredRow)
{
    const std::vector<std::uint32_t> v = Sequence(64);
    for (bool top_down : {false, true}) {
        for (std::uint32_t b : {1u, 27u}) {
            const std::uint32_t threshold = b == 1 ? kSingleFrameThreshold : kFirstOf27Threshold;
            SCOPED_TRACE(testing::Message() << "top-down " << top_down << " b " << b);
            const Picture from(Plain24(5, 64, top_down, 51)), to(Plain24(5, 64, !top_down, 52));
            const Rendered r = Render(from, to, kRandomBarsH, 0, b);
            ASSERT_EQ(r.result, NPI_OK);
            auto kept = [&](int stored_row) { return v[static_cast<std::size_t>(stored_row)] <= threshold; };
            ExpectFrame(
                r.frame, from, to, CanvasKind::kBlank,
                [&](int x, int y) { return kept(top_down ? y : 63 - y) ? FromAt(x, y) : ToAt(x, y); }, kept);
        }
    }
}

// A bar keeps the from-picture while its value is at most T: the bar on T
// keeps it, the bar one above switches, the bar one below keeps it. Frame 3
// of 30 has T = 27 x 32767 / 31 = 28539 exactly (scaled by 32768 it would
// be 28540 and keep bar 540 too).
struct ThresholdCase {
    const char* what;
    std::uint32_t a, b;
    std::uint32_t threshold;  // worked by hand
    std::size_t bar;          // the bar whose value sits at threshold + offset
    int offset;
};

class RandomBarsThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(RandomBarsThreshold, ColumnsAndRowsKeepTheFromPictureUpToTheThreshold)
{
    const ThresholdCase& c = GetParam();
    const int bars = static_cast<int>(c.bar) + 1;
    const std::vector<std::uint32_t> v = Sequence(bars);
    ASSERT_EQ(static_cast<std::int64_t>(v[c.bar]), std::int64_t{c.threshold} + c.offset);
    auto kept = [&](int bar) { return v[static_cast<std::size_t>(bar)] <= c.threshold; };
    for (bool top_down : {false, true}) {
        SCOPED_TRACE(testing::Message() << "top-down " << top_down);
        const Picture from_v(Plain24(bars, 2, top_down, 53)), to_v(Plain24(bars, 2, top_down, 54));
        const Rendered columns = Render(from_v, to_v, kRandomBarsV, c.a, c.b);
        ASSERT_EQ(columns.result, NPI_OK);
        ExpectFrame(columns.frame, from_v, to_v, CanvasKind::kBlank,
                    [&](int x, int y) { return kept(x) ? FromAt(x, y) : ToAt(x, y); });
        const Picture from_h(Plain24(3, bars, top_down, 55)), to_h(Plain24(3, bars, !top_down, 56));
        const Rendered rows = Render(from_h, to_h, kRandomBarsH, c.a, c.b);
        ASSERT_EQ(rows.result, NPI_OK);
        ExpectFrame(
            rows.frame, from_h, to_h, CanvasKind::kBlank,
            [&](int x, int y) { return kept(top_down ? y : bars - 1 - y) ? FromAt(x, y) : ToAt(x, y); }, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, RandomBarsThreshold,
    testing::Values(ThresholdCase{"bar 44 on T of frame 0 of 27", 0, 27, kFirstOf27Threshold, kBarOnTheThreshold, 0},
                    ThresholdCase{"bar 540 one above T of frame 3 of 30", 3, 30, 28539, 540, 1},
                    ThresholdCase{"bar 940 one below T of frame 3 of 30", 3, 30, 28539, 940, -1}),
    [](const testing::TestParamInfo<ThresholdCase>& info) { return TestName(info.param.what); });

TEST(RandomBars, SwitchedBarsStaySwitched)
{
    // Across the frames of one transition the set of kept bars only shrinks.
    const Picture from(Plain24(40, 40, false, 55)), to(Plain24(40, 40, false, 56));
    for (int index : {kRandomBarsH, kRandomBarsV}) {
        std::vector<bool> previous(40, true);
        for (std::uint32_t a = 0; a < 31; ++a) {
            const Rendered r = Render(from, to, index, a, 31);
            ASSERT_EQ(r.result, NPI_OK);
            for (int bar = 0; bar < 40; ++bar) {
                const int x = index == kRandomBarsV ? bar : 0;
                const int y = index == kRandomBarsV ? 0 : 39 - bar;
                const bool kept = std::memcmp(r.frame.bytes.data() + from.At(x, y), from.Pixel(x, y), 3) == 0;
                EXPECT_TRUE(previous[static_cast<std::size_t>(bar)] || !kept) << "bar " << bar << " frame " << a;
                previous[static_cast<std::size_t>(bar)] = kept;
            }
        }
    }
}

}  // namespace
