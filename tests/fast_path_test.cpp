// The fast path against the plain routines: for random pictures (fixed
// seeds) of many sizes, storage orders, header lengths and colour tables,
// every transition, every frame count and many frames are painted both ways
// into buffers filled with the same pattern, and every byte must agree —
// header, pixels, padding, the gap before the rows and the bytes after the
// frame. Pictures the fast path must not take go through the dispatcher and
// must come out as the plain routine paints them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/fast/fast_path.h"
#include "effects/fast/large_frame.h"
#include "image/packed_image.h"
#include "plugin/transition_catalogue.h"

namespace {

using morvex::PackedImage;

struct Lcg {
    std::uint32_t state;
    explicit Lcg(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    std::uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::int32_t Range(std::int32_t lo, std::int32_t hi)  // lo .. hi inclusive
    {
        return lo + static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
    }
};

struct PictureSpec {
    std::int32_t width = 1, height = 1;
    bool top_down = false;
    std::uint32_t header_size = 40;
    std::uint32_t colors_used = 0;
    std::uint16_t bit_count = 24;
    std::uint32_t compression = 0;
};

std::string Describe(const PictureSpec& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.top_down ? " top-down" : " bottom-up") +
           " biSize " + std::to_string(s.header_size) + " clr " + std::to_string(s.colors_used) + " bpp " +
           std::to_string(s.bit_count) + " comp " + std::to_string(s.compression);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The whole block random, header fields written over it: table, padding
// and header tail all carry recognisable bytes.
std::vector<std::uint8_t> MakePicture(const PictureSpec& s, std::uint32_t seed)
{
    std::vector<std::uint8_t> header(s.header_size, 0);
    Put32(header, 0, s.header_size);
    Put32(header, 4, static_cast<std::uint32_t>(s.width));
    Put32(header, 8, static_cast<std::uint32_t>(s.top_down ? -s.height : s.height));
    header[12] = 1;
    header[14] = static_cast<std::uint8_t>(s.bit_count);
    header[15] = static_cast<std::uint8_t>(s.bit_count >> 8);
    Put32(header, 16, s.compression);
    Put32(header, 32, s.colors_used);
    const auto size = static_cast<std::size_t>(morvex::DibSize(header.data()));
    std::vector<std::uint8_t> bytes(size);
    Lcg random(seed);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random.Next());
    std::memcpy(bytes.data(), header.data(), 40);
    return bytes;
}

// An output buffer: the frame's size plus a tail, all one seeded pattern.
std::vector<std::uint8_t> PatternBuffer(std::size_t frame_bytes, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(frame_bytes + 16);
    Lcg random(seed ^ 0x9E3779B9u);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random.Next());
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

// Paints frame a of b with the plain routine and with the fast one and
// compares everything. `force_large` writes the frame as one beyond the
// caches whatever its size (streaming stores, blended runs).
testing::AssertionResult FastEqualsPlain(morvex::EffectFn effect, const std::vector<std::uint8_t>& from,
                                         const std::vector<std::uint8_t>& to, std::uint32_t a, std::uint32_t b,
                                         std::uint32_t seed, bool force_large = false)
{
    std::vector<std::uint8_t> plain = PatternBuffer(from.size(), seed);
    std::vector<std::uint8_t> fast = plain;
    const std::int32_t plain_result = effect(plain.data(), from.data(), to.data(), a, b);
    morvex::FastFrame frame;
    const morvex::FastEffectFn fast_fn = morvex::SelectFastPath(effect, fast.data(), from.data(), to.data(), a, b, &frame);
    if (fast_fn == nullptr) return testing::AssertionFailure() << "no fast path taken";
    if (force_large) frame.large_frame = true;
    fast_fn(frame);
    if (frame.large_frame) morvex::StreamFence();
    if (plain_result != 1) return testing::AssertionFailure() << "plain routine failed";
    return SameBytes(plain, fast);
}

// A random qualifying pair: same size, each picture its own storage order,
// header length and colour table. Small sizes are common, with the odd
// large one.
void RandomPair(Lcg& random, PictureSpec* from, PictureSpec* to)
{
    const std::int32_t limit = random.Range(0, 3) == 0 ? 320 : 40;
    from->width = random.Range(1, limit);
    from->height = random.Range(1, limit);
    for (PictureSpec* s : {from, to}) {
        s->width = from->width;
        s->height = from->height;
        s->top_down = random.Range(0, 1) == 1;
        const std::int32_t header = random.Range(0, 5);
        s->header_size = header == 0 ? 108 : header == 1 ? 124 : 40;
        s->colors_used = random.Range(0, 3) == 0 ? static_cast<std::uint32_t>(random.Range(1, 3)) : 0;
    }
}

class FastPathMatchesPlain : public testing::TestWithParam<int> {};

TEST_P(FastPathMatchesPlain, OnRandomPicturesEveryFrameCount)
{
    const int index = GetParam();
    const morvex::EffectFn effect = morvex::kTransitionCatalogue[index].effect;
    Lcg random(1000u + static_cast<std::uint32_t>(index));
    // Fixed corner cases first, then random pairs.
    std::vector<std::pair<PictureSpec, PictureSpec>> pairs;
    for (const auto& wh : {std::pair<int, int>{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {12, 10}, {13, 11}, {101, 3}})
        for (int orders = 0; orders < 4; ++orders) {
            PictureSpec f, t;
            f.width = t.width = wh.first;
            f.height = t.height = wh.second;
            f.top_down = (orders & 1) != 0;
            t.top_down = (orders & 2) != 0;
            pairs.emplace_back(f, t);
        }
    for (int i = 0; i < 40; ++i) {
        PictureSpec f, t;
        RandomPair(random, &f, &t);
        pairs.emplace_back(f, t);
    }
    std::uint32_t seed = 1;
    for (const auto& pair : pairs) {
        const std::vector<std::uint8_t> from = MakePicture(pair.first, seed++);
        const std::vector<std::uint8_t> to = MakePicture(pair.second, seed++);
        const bool every_frame = pair.first.width * pair.first.height <= 48 * 48;
        for (std::uint32_t b = 1; b <= 31; ++b) {
            std::vector<std::uint32_t> frames;
            if (every_frame) {
                for (std::uint32_t a = 0; a < b; ++a) frames.push_back(a);
            } else {
                frames = {0, b - 1, static_cast<std::uint32_t>(random.Range(0, static_cast<std::int32_t>(b) - 1))};
            }
            for (const std::uint32_t a : frames)
                ASSERT_TRUE(FastEqualsPlain(effect, from, to, a, b, seed))
                    << "from " << Describe(pair.first) << ", to " << Describe(pair.second) << ", frame " << a
                    << " of " << b;
        }
    }
}

// The writing of frames beyond the caches (streaming stores, plans of short
// runs blended through a mask), forced on small pictures: odd widths and
// heights so that every alignment of rows and runs occurs, both storage
// orders, and rows wider than one mask chunk (4096 pixels).
TEST_P(FastPathMatchesPlain, WritingLargeFramesOnSmallPictures)
{
    const int index = GetParam();
    const morvex::EffectFn effect = morvex::kTransitionCatalogue[index].effect;
    struct Case {
        std::int32_t width, height;
        bool from_top_down, to_top_down;
        std::uint32_t from_header, to_header;
    };
    const Case cases[] = {
        {1, 1, false, false, 40, 40},    {5, 3, true, false, 40, 124}, {13, 11, false, true, 108, 40},
        {37, 29, true, true, 40, 40},    {101, 7, false, false, 124, 108}, {4100, 3, false, true, 40, 40},
        {4097, 2, true, false, 108, 40}, {8200, 2, false, false, 40, 40},
    };
    std::uint32_t seed = 500;
    for (const Case& c : cases) {
        PictureSpec f, t;
        f.width = t.width = c.width;
        f.height = t.height = c.height;
        f.top_down = c.from_top_down;
        t.top_down = c.to_top_down;
        f.header_size = c.from_header;
        t.header_size = c.to_header;
        const std::vector<std::uint8_t> from = MakePicture(f, seed++);
        const std::vector<std::uint8_t> to = MakePicture(t, seed++);
        const bool every_frame = c.width * c.height <= 48 * 48;
        for (std::uint32_t b = 1; b <= 31; ++b) {
            std::vector<std::uint32_t> frames;
            if (every_frame) {
                for (std::uint32_t a = 0; a < b; ++a) frames.push_back(a);
            } else {
                frames = {0, b / 2, b - 1};
            }
            for (const std::uint32_t a : frames)
                ASSERT_TRUE(FastEqualsPlain(effect, from, to, a, b, seed, true))
                    << "from " << Describe(f) << ", to " << Describe(t) << ", frame " << a << " of " << b;
        }
    }
}

// A frame just beyond the large-frame size, through the dispatcher as the
// plug-in paints it: the fast path must take it as a large frame and paint
// the plain routine's bytes. Odd width (row padding), one picture each way.
TEST_P(FastPathMatchesPlain, PaintsLargeFramesAsThePlainRoutine)
{
    const int index = GetParam();
    const morvex::EffectFn effect = morvex::kTransitionCatalogue[index].effect;
    PictureSpec f, t;
    f.width = t.width = 2369;
    f.height = t.height = 2368;
    f.top_down = true;
    const std::vector<std::uint8_t> from = MakePicture(f, 901);
    const std::vector<std::uint8_t> to = MakePicture(t, 902);
    for (const std::uint32_t a : {0u, 15u}) {
        std::vector<std::uint8_t> plain = PatternBuffer(from.size(), 903);
        std::vector<std::uint8_t> painted = plain;
        morvex::FastFrame frame;
        ASSERT_NE(morvex::SelectFastPath(effect, painted.data(), from.data(), to.data(), a, 31, &frame), nullptr);
        EXPECT_TRUE(frame.large_frame);
        ASSERT_EQ(effect(plain.data(), from.data(), to.data(), a, 31), 1);
        ASSERT_EQ(morvex::PaintFrame(effect, painted.data(), from.data(), to.data(), a, 31), 1);
        EXPECT_TRUE(SameBytes(plain, painted)) << "frame " << a << " of 31";
    }
}

// Pictures outside the fast path's case: the dispatcher must leave them to
// the plain routine, which then paints exactly its own frame.
TEST_P(FastPathMatchesPlain, LeavesOtherPicturesToThePlainRoutine)
{
    const int index = GetParam();
    const morvex::EffectFn effect = morvex::kTransitionCatalogue[index].effect;
    struct Case {
        const char* what;
        PictureSpec from, to;
    };
    PictureSpec base;
    base.width = 9;
    base.height = 6;
    auto with = [&](auto change) {
        PictureSpec s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"bit fields from", with([](PictureSpec& s) { s.compression = 3; }), base},
        {"bit fields to", base, with([](PictureSpec& s) { s.compression = 3; })},
        {"narrower to", base, with([](PictureSpec& s) { s.width = 5; })},
        {"wider to", base, with([](PictureSpec& s) { s.width = 12; })},
        {"shorter to", base, with([](PictureSpec& s) { s.height = 2; s.top_down = true; })},
        {"32-bit to", base, with([](PictureSpec& s) { s.bit_count = 32; })},
        {"8-bit from", with([](PictureSpec& s) { s.bit_count = 8; }), base},
        {"empty pictures", with([](PictureSpec& s) { s.width = 0; }), with([](PictureSpec& s) { s.width = 0; })},
    };
    std::uint32_t seed = 77;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> from = MakePicture(c.from, seed++);
        const std::vector<std::uint8_t> to = MakePicture(c.to, seed++);
        for (const std::uint32_t b : {1u, 7u, 31u})
            for (const std::uint32_t a : {0u, b / 2, b - 1}) {
                std::vector<std::uint8_t> plain = PatternBuffer(from.size(), seed);
                std::vector<std::uint8_t> dispatched = plain;
                morvex::FastFrame frame;
                EXPECT_EQ(morvex::SelectFastPath(effect, dispatched.data(), from.data(), to.data(), a, b, &frame),
                          nullptr)
                    << c.what;
                const std::int32_t plain_result = effect(plain.data(), from.data(), to.data(), a, b);
                const std::int32_t dispatched_result =
                    morvex::PaintFrame(effect, dispatched.data(), from.data(), to.data(), a, b);
                EXPECT_EQ(dispatched_result, plain_result) << c.what;
                // A failed frame's content is unspecified; a painted one must agree.
                if (plain_result != 0) {
                    EXPECT_TRUE(SameBytes(plain, dispatched)) << c.what << ", frame " << a << " of " << b;
                }
            }
    }
}

// Catalogue rows by routine, for the test names.
constexpr const char* kRoutines[morvex::kTransitionCount] = {
    "SlideInH",          "SlideInV",        "BoxIn",         "BoxOut",        "CircleIn",
    "WipeUp",            "WipeDown",        "WipeRight",     "WipeLeft",      "DiagonalWipeLeftDown",
    "DiagonalWipeLeftUp", "DiagonalWipeRightDown", "DiagonalWipeRightUp", "CheckerboardH", "CheckerboardV",
    "SplitInV",          "SplitOutV",       "SplitInH",      "SplitOutH",     "RandomBarsH",
    "RandomBarsV"};

std::string RoutineName(const testing::TestParamInfo<int>& param) { return kRoutines[param.param]; }

INSTANTIATE_TEST_SUITE_P(EveryTransition, FastPathMatchesPlain, testing::Range(0, morvex::kTransitionCount),
                         RoutineName);

}  // namespace
