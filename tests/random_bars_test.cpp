// Random bars: which bars keep the from-picture, decided by the fixed
// sequence that restarts for every frame.
#include <gtest/gtest.h>

#include "support/render.h"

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

TEST(RandomBarsV, ColumnsLeftToRight)
{
    const std::vector<std::uint32_t> v = Sequence(50);
    for (bool top_down : {false, true}) {
        // Bar 44 ties with T at b = 27 and keeps the from-picture.
        const Picture from(Plain24(50, 3, top_down, 53)), to(Plain24(50, 3, top_down, 54));
        const Rendered r = Render(from, to, kRandomBarsV, 0, 27);
        ASSERT_EQ(r.result, NPI_OK);
        ExpectFrame(r.frame, from, to, CanvasKind::kBlank, [&](int x, int y) {
            return v[static_cast<std::size_t>(x)] <= kFirstOf27Threshold ? FromAt(x, y) : ToAt(x, y);
        });
    }
}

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
