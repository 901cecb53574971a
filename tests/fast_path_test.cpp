// The fast executor against the plain one: for random pictures (fixed
// seeds) of many sizes, storage orders, header lengths, colour tables and
// bit fields, every transition, every frame count and many frames are
// painted both ways into buffers filled with the same pattern, and every
// byte must agree: header, pixels, padding, the gap before the rows and the
// bytes after the frame. As the plug-in paints (the writers chosen for this
// processor, stored by the rule) and with every writer set this processor
// runs forced, with ordinary and with streaming stores. Pictures the fast
// executor must not take go through the dispatcher and must come out as
// the plain executor paints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/executors/fast/fast_executor.h"
#include "engine/testing/forced_writing.h"
#include "plugin/paint_frame.h"
#include "support/forced_frame.h"
#include "support/random.h"
#include "support/test_pictures.h"

namespace {

using morvex::ForcedWriting;
using morvex_test::MakePicture;
using morvex_test::PaintFrameWith;
using morvex_test::PictureLayout;
using morvex_test::TestRandom;

std::string Describe(const PictureLayout& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.top_down ? " top-down" : " bottom-up") +
           " biSize " + std::to_string(s.header_size) + " clr " + std::to_string(s.colors_used) + " bpp " +
           std::to_string(s.bit_count) + " comp " + std::to_string(s.compression);
}

// The seed is given when the picture is made.
PictureLayout Layout(std::int32_t width, std::int32_t height, bool top_down = false, std::uint32_t header_size = 40)
{
    PictureLayout s = morvex_test::Plain24(width, height, top_down, 0);
    s.header_size = header_size;
    return s;
}

std::vector<std::uint8_t> MakeSeeded(PictureLayout s, std::uint32_t seed)
{
    s.seed = seed;
    return MakePicture(s);
}

// An output buffer: the frame's size plus a tail, all one seeded pattern.
std::vector<std::uint8_t> PatternBuffer(std::size_t frame_bytes, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(frame_bytes + 16);
    TestRandom random(seed ^ 0x9E3779B9u);
    for (auto& byte : bytes) byte = random.Byte();
    return bytes;
}

testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& plain, const std::vector<std::uint8_t>& fast)
{
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != fast[i])
            return testing::AssertionFailure() << "first difference at byte " << i << " of " << plain.size()
                                               << ": plain " << int{plain[i]} << ", fast " << int{fast[i]};
    return testing::AssertionSuccess();
}

// Whether the plug-in gives these pictures to the fast executor.
bool FastTakes(const morvex::TransitionEntry& row, const std::vector<std::uint8_t>& from,
               const std::vector<std::uint8_t>& to)
{
    std::vector<std::uint8_t> canvas(from.size());
    morvex::FramePictures pictures;
    morvex::FastFrame frame;
    return morvex::PrepareFrame(row, canvas.data(), from.data(), to.data(), &pictures) &&
           morvex::FastExecutorTakes(pictures, &frame);
}

// The frame as the plug-in paints it (no writing given), or as `writing`
// paints it.
std::int32_t Paint(const morvex::TransitionEntry& row, std::vector<std::uint8_t>* canvas,
                   const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, std::uint32_t a,
                   std::uint32_t b, const ForcedWriting* writing)
{
    return writing == nullptr ? morvex::PaintFrame(row, canvas->data(), from.data(), to.data(), a, b)
                              : PaintFrameWith(*writing, row, canvas->data(), from.data(), to.data(), a, b);
}

// Paints frame a of b with the plain executor and with the fast one and
// compares everything.
testing::AssertionResult FastEqualsPlain(const morvex::TransitionEntry& row, const std::vector<std::uint8_t>& from,
                                         const std::vector<std::uint8_t>& to, std::uint32_t a, std::uint32_t b,
                                         std::uint32_t seed, const ForcedWriting* writing = nullptr)
{
    if (!FastTakes(row, from, to)) return testing::AssertionFailure() << "no fast path taken";
    std::vector<std::uint8_t> plain = PatternBuffer(from.size(), seed);
    std::vector<std::uint8_t> fast = plain;
    const std::int32_t plain_result = Paint(row, &plain, from, to, a, b, &morvex::kPlainWriting);
    Paint(row, &fast, from, to, a, b, writing);
    if (plain_result != 1) return testing::AssertionFailure() << "plain routine failed";
    return SameBytes(plain, fast);
}

// Every frame count 1 .. the entry's frame limit; every frame of each for
// small pictures, else the first, the last and one more from `pick`.
void ForEachFrame(const morvex::TransitionEntry& row, const PictureLayout& layout,
                  const std::function<std::uint32_t(std::uint32_t b)>& pick,
                  const std::function<void(std::uint32_t a, std::uint32_t b)>& paint)
{
    const bool every_frame = layout.width * layout.height <= 48 * 48;
    for (std::uint32_t b = 1; b <= row.max_frames; ++b) {
        if (every_frame) {
            for (std::uint32_t a = 0; a < b; ++a) paint(a, b);
        } else {
            for (const std::uint32_t a : {0u, b - 1, pick(b)}) paint(a, b);
        }
    }
}

// A random qualifying pair: same size, each picture its own storage order,
// header length and colour table. Small sizes are common, with the odd
// large one.
std::pair<PictureLayout, PictureLayout> RandomPair(TestRandom& random)
{
    const std::int32_t limit = random.Range(0, 3) == 0 ? 320 : 40;
    const std::int32_t width = random.Range(1, limit), height = random.Range(1, limit);
    std::pair<PictureLayout, PictureLayout> pair;
    for (PictureLayout* s : {&pair.first, &pair.second}) {
        const std::int32_t header = random.Range(0, 5);
        *s = Layout(width, height, random.Range(0, 1) == 1, header == 0 ? 108 : header == 1 ? 124 : 40);
        s->colors_used = random.Range(0, 3) == 0 ? static_cast<std::uint32_t>(random.Range(1, 3)) : 0;
    }
    return pair;
}

class FastPathMatchesPlain : public testing::TestWithParam<int> {
protected:
    const morvex::TransitionEntry& row() const { return morvex::kTransitionCatalogue[GetParam()]; }
};

TEST_P(FastPathMatchesPlain, OnRandomPicturesEveryFrameCount)
{
    TestRandom random(1000u + static_cast<std::uint32_t>(GetParam()));
    // Fixed corner cases first, every storage order, then random pairs.
    std::vector<std::pair<PictureLayout, PictureLayout>> pairs;
    // (4097 columns: rows wider than one mask chunk, in frames of ordinary size.)
    for (const auto& wh :
         {std::pair<int, int>{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {12, 10}, {13, 11}, {101, 3}, {4097, 2}})
        for (int orders = 0; orders < 4; ++orders)
            pairs.emplace_back(Layout(wh.first, wh.second, (orders & 1) != 0),
                               Layout(wh.first, wh.second, (orders & 2) != 0));
    // Bit fields (three masks after a 40-byte header) on either side.
    for (int side = 0; side < 3; ++side) {
        PictureLayout f = Layout(9, 6), t = Layout(9, 6, true);
        if (side != 1) f.compression = 3;
        if (side != 0) t.compression = 3;
        pairs.emplace_back(f, t);
    }
    for (int i = 0; i < 40; ++i) pairs.push_back(RandomPair(random));
    std::uint32_t seed = 1;
    for (const auto& pair : pairs) {
        const std::vector<std::uint8_t> from = MakeSeeded(pair.first, seed++);
        const std::vector<std::uint8_t> to = MakeSeeded(pair.second, seed++);
        ForEachFrame(
            row(), pair.first,
            [&](std::uint32_t b) { return static_cast<std::uint32_t>(random.Range(0, static_cast<std::int32_t>(b) - 1)); },
            [&](std::uint32_t a, std::uint32_t b) {
                ASSERT_TRUE(FastEqualsPlain(row(), from, to, a, b, seed))
                    << "from " << Describe(pair.first) << ", to " << Describe(pair.second) << ", frame " << a
                    << " of " << b;
            });
    }
}

// Every writer set this processor runs, each with ordinary and with
// streaming stores, forced on small pictures: odd widths and heights so
// that every alignment of rows and runs occurs, both storage orders, and
// rows wider than one mask chunk (4096 pixels).
TEST_P(FastPathMatchesPlain, EveryWriterOnSmallPictures)
{
    const std::pair<PictureLayout, PictureLayout> cases[] = {
        {Layout(1, 1, false, 40), Layout(1, 1, false, 40)},
        {Layout(5, 3, true, 40), Layout(5, 3, false, 124)},
        {Layout(13, 11, false, 108), Layout(13, 11, true, 40)},
        {Layout(37, 29, true, 40), Layout(37, 29, false, 40)},
        {Layout(101, 7, false, 124), Layout(101, 7, false, 108)},
        {Layout(4100, 3, false, 40), Layout(4100, 3, true, 40)},
        {Layout(4097, 2, true, 108), Layout(4097, 2, false, 40)},
        {Layout(8200, 2, false, 40), Layout(8200, 2, false, 40)},
    };
    const std::vector<ForcedWriting> writings = morvex::EveryFastWriting();
    std::uint32_t seed = 500;
    for (const auto& [f, t] : cases) {
        const std::vector<std::uint8_t> from = MakeSeeded(f, seed++);
        const std::vector<std::uint8_t> to = MakeSeeded(t, seed++);
        for (const ForcedWriting& writing : writings)
            ForEachFrame(
                row(), f, [](std::uint32_t b) { return b / 2; },
                [&](std::uint32_t a, std::uint32_t b) {
                    ASSERT_TRUE(FastEqualsPlain(row(), from, to, a, b, seed, &writing))
                        << morvex::WritingName(writing) << ", from " << Describe(f) << ", to " << Describe(t)
                        << ", frame " << a << " of " << b;
                });
    }
}

// Frames beyond the last-level cache (50 MB of canvas and pictures, past
// the 32 MiB a system that says nothing is taken to have) as the plug-in
// paints them, streamed by the rule where the writers can: the plain
// executor's bytes. Odd widths (row padding), one picture each way; the
// second is wider than one mask chunk (4096 pixels).
TEST_P(FastPathMatchesPlain, PaintsLargeFramesAsThePlainRoutine)
{
    for (const auto& [width, height] : {std::pair<int, int>{2369, 2368}, {4099, 1365}}) {
        const PictureLayout f = Layout(width, height, true), t = Layout(width, height, false);
        const std::vector<std::uint8_t> from = MakeSeeded(f, 901);
        const std::vector<std::uint8_t> to = MakeSeeded(t, 902);
        const std::uint32_t b = row().max_frames;
        for (const std::uint32_t a : {0u, b / 2}) {
            EXPECT_TRUE(FastEqualsPlain(row(), from, to, a, b, 903)) << width << "x" << height << ", frame " << a
                                                                     << " of " << b;
        }
    }
}

// Pictures outside the fast executor's case: the dispatcher must leave
// them to the plain executor, which then paints exactly its own frame.
TEST_P(FastPathMatchesPlain, LeavesOtherPicturesToThePlainRoutine)
{
    const PictureLayout base = Layout(9, 6);
    auto with = [&](auto change) {
        PictureLayout s = base;
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        PictureLayout from, to;
    };
    const Case cases[] = {
        {"narrower to", base, with([](PictureLayout& s) { s.width = 5; })},
        {"wider to", base, with([](PictureLayout& s) { s.width = 12; })},
        {"shorter to", base, with([](PictureLayout& s) { s.height = 2; s.top_down = true; })},
        {"32-bit to", base, with([](PictureLayout& s) { s.bit_count = 32; })},
        {"8-bit from", with([](PictureLayout& s) { s.bit_count = 8; }), base},
        {"empty pictures", with([](PictureLayout& s) { s.width = 0; }), with([](PictureLayout& s) { s.width = 0; })},
    };
    std::uint32_t seed = 77;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> from = MakeSeeded(c.from, seed++);
        const std::vector<std::uint8_t> to = MakeSeeded(c.to, seed++);
        EXPECT_FALSE(FastTakes(row(), from, to)) << c.what;
        const std::uint32_t limit = row().max_frames;
        for (const std::uint32_t b : {1u, std::min<std::uint32_t>(7, limit), limit})
            for (const std::uint32_t a : {0u, b / 2, b - 1}) {
                std::vector<std::uint8_t> plain = PatternBuffer(from.size(), seed);
                std::vector<std::uint8_t> dispatched = plain;
                const std::int32_t plain_result = Paint(row(), &plain, from, to, a, b, &morvex::kPlainWriting);
                const std::int32_t dispatched_result = Paint(row(), &dispatched, from, to, a, b, nullptr);
                EXPECT_EQ(dispatched_result, plain_result) << c.what;
                // A failed frame's content is unspecified; a painted one must agree.
                if (plain_result != 0) {
                    EXPECT_TRUE(SameBytes(plain, dispatched)) << c.what << ", frame " << a << " of " << b;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTransition, FastPathMatchesPlain, testing::Range(0, morvex::kTransitionCount),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(morvex::kTransitionCatalogue[param.param].routine);
                         });

}  // namespace
