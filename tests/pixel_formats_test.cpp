// The engine's entry in every pixel format against the DLL's 3-byte frame.
// For random pictures and sizes (fixed seeds), every transition, all frames
// of several frame counts, the plain executor and every writer set of the
// fast one this processor runs, with either stores: a 4-byte frame (BGRA, RGBA)
// has the colour bytes of the DIB frame painted from the same pictures,
// alpha 255 and its row padding untouched; a 3-byte frame of any stride and
// storage order has the DIB frame's pixels. The pictures' own alpha is
// random, their strides their own, and the storage orders of the canvas
// and the to-picture too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/paint_transition.h"
#include "engine/testing/forced_writing.h"
#include "plugin/paint_frame.h"
#include "support/frame_check.h"
#include "support/random.h"

namespace {

using morvex::ForcedWriting;
using morvex::PixelFormat;
using morvex_test::Picture;
using morvex_test::TestRandom;

// Fills canvases and row padding before painting, so that a byte nobody wrote, or a padding byte
// somebody did, shows up in the comparison.
constexpr std::uint8_t kPattern = 0x5A;

// A picture in the engine's terms, made from a DIB's pixels.
struct Pixels {
    morvex::PictureLayout layout;
    // The rows alone, with no header in front. Source and Target hand out pointers into this
    // vector, so they hold only while the object lives and the vector is not resized.
    std::vector<std::uint8_t> bytes;

    // RowOffset already accounts for the storage order, so y is a picture row counted from the
    // top. In a bottom-up BGRA picture of 3 rows with stride 22, pixel (2, 0) is at 2 x 22 + 4 x 2
    // = 52.
    std::size_t Offset(int x, int y) const
    {
        return static_cast<std::size_t>(morvex::RowOffset(layout, y)) +
               static_cast<std::size_t>(morvex::BytesPerPixel(layout.format)) * static_cast<std::size_t>(x);
    }
    const std::uint8_t* At(int x, int y) const { return bytes.data() + Offset(x, y); }
    morvex::SourcePicture Source() const { return {bytes.data(), layout}; }
    morvex::TargetPicture Target() { return {bytes.data(), layout}; }
};

morvex::PictureLayout RandomLayout(TestRandom& random, std::int32_t width, std::int32_t height, PixelFormat format)
{
    morvex::PictureLayout l;
    l.width = width;
    l.height = height;
    l.format = format;
    l.top_down = random.Range(0, 1) == 1;
    // Up to 5 spare bytes, so unlike a DIB's the stride need not be a multiple of 4. The width is
    // widened first so that the product is formed in 64 bits.
    l.stride = std::int64_t{width} * morvex::BytesPerPixel(format) + random.Range(0, 5);
    return l;
}

// The DIB's pixels in `format`, each 4-byte pixel with a random alpha; the
// padding a recognisable pattern. The storage order is the DIB's (a frame of
// bars over stored rows depends on the from-picture's) or random.
Pixels Convert(const Picture& dib, TestRandom& random, PixelFormat format, bool dib_order)
{
    Pixels p{RandomLayout(random, dib.layout.width, dib.layout.height, format), {}};
    // Has to come before the pixel loop, because Offset reads top_down. RandomLayout has made its
    // draw by then, so both kinds of call take the same number of values for the layout.
    if (dib_order) p.layout.top_down = dib.layout.top_down;
    p.bytes.assign(static_cast<std::size_t>(p.layout.stride) * static_cast<std::size_t>(p.layout.height), kPattern);
    for (int y = 0; y < p.layout.height; ++y)
        for (int x = 0; x < p.layout.width; ++x) {
            const std::uint8_t* bgr = dib.Pixel(x, y);
            std::uint8_t* out = p.bytes.data() + p.Offset(x, y);
            // The DIB stores blue, green, red; RGBA swaps the outer two, while the other two
            // formats take the three bytes as they are.
            if (format == PixelFormat::kRgba32) {
                out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0];
            } else {
                std::memcpy(out, bgr, 3);
            }
            // A random alpha exposes an executor that copies it through, since SameFrame expects
            // 255 in the canvas.
            if (format != PixelFormat::kBgr24) out[3] = random.Byte();
        }
    return p;
}

// The pixels start as the pattern too, not just the padding, so a pixel left unpainted does not
// pass for a painted one by being zero.
Pixels Canvas(TestRandom& random, std::int32_t width, std::int32_t height, PixelFormat format)
{
    Pixels c{RandomLayout(random, width, height, format), {}};
    c.bytes.assign(static_cast<std::size_t>(c.layout.stride) * static_cast<std::size_t>(height), kPattern);
    return c;
}

// Every byte of the engine's canvas against the DIB frame: colours in the
// format's order, alpha 255, 4-byte padding untouched.
testing::AssertionResult SameFrame(const Picture& dib_layout, const std::vector<std::uint8_t>& dib_frame,
                                   const Pixels& canvas)
{
    const morvex::PictureLayout& l = canvas.layout;
    const std::size_t pixel = static_cast<std::size_t>(morvex::BytesPerPixel(l.format));
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            // dib_layout serves only for addressing: the painted frame has the layout of the
            // from-picture, header included, so the same offsets apply to it.
            const std::uint8_t* bgr = dib_frame.data() + dib_layout.At(x, y);
            const std::uint8_t* got = canvas.At(x, y);
            // Four bytes are prepared for any format, but the comparison below covers only pixel
            // bytes, so the 0xFF is not looked at for a 3-byte canvas.
            std::uint8_t want[4] = {bgr[0], bgr[1], bgr[2], 0xFF};
            if (l.format == PixelFormat::kRgba32) std::swap(want[0], want[2]);
            if (std::memcmp(got, want, pixel) != 0)
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
        }
        // For a 3-byte canvas the check stops at the pixels; what its padding holds after painting
        // is left open.
        if (l.format == PixelFormat::kBgr24) continue;
        const std::uint8_t* row = canvas.bytes.data() + morvex::RowOffset(l, y);
        // From the end of the last pixel to the stride: with 3 pixels of 4 bytes and a stride of
        // 14, bytes 12 and 13.
        for (std::size_t i = pixel * static_cast<std::size_t>(l.width); i < static_cast<std::size_t>(l.stride); ++i)
            if (row[i] != kPattern) return testing::AssertionFailure() << "padding of row " << y << " written";
    }
    return testing::AssertionSuccess();
}

// width and height belong to the from-picture and to the canvas, which share one size; the
// to-picture may differ.
struct Sizes {
    std::int32_t width, height, to_width, to_height;
};

// Corner sizes, a to-picture smaller and larger than the from-picture (the
// plain executor's clipping and white), then random sizes.
std::vector<Sizes> CaseSizes(TestRandom& random)
{
    std::vector<Sizes> sizes = {{1, 1, 1, 1}, {2, 3, 2, 3}, {13, 11, 13, 11}, {37, 5, 37, 5},
                                {9, 6, 5, 4}, {9, 6, 12, 8}, {7, 9, 7, 3}};
    for (int i = 0; i < 24; ++i) {
        const std::int32_t w = random.Range(1, 48), h = random.Range(1, 48);
        const bool other_size = random.Range(0, 3) == 0;
        // About one size in four gets its own to-picture dimensions. Elements of a braced list are
        // evaluated left to right, so the draws come in a fixed order and a seed gives the same
        // sizes with any compiler.
        sizes.push_back({w, h, other_size ? random.Range(1, 48) : w, other_size ? random.Range(1, 48) : h});
    }
    return sizes;
}

class PixelFormatsMatchTheDll : public testing::TestWithParam<int> {};

TEST_P(PixelFormatsMatchTheDll, EveryFormatAndExecutorOnRandomPictures)
{
    const int index = GetParam();
    const morvex::TransitionEntry& entry = morvex::kTransitionCatalogue[index];
    // Seeded by the transition's index, so a failing transition repeats with the same pictures
    // when it is run on its own.
    TestRandom random(7000u + static_cast<std::uint32_t>(index));
    std::vector<ForcedWriting> writings = morvex::EveryFastWriting();
    // The plain executor joins the list, so the inner loop below treats it like the fast ones.
    writings.push_back(morvex::kPlainWriting);
    std::uint32_t seed = 1;
    for (const Sizes& s : CaseSizes(random)) {
        // The seed advances with each picture, so the from- and to-pictures of one case do not
        // share theirs.
        const Picture from(morvex_test::Plain24(s.width, s.height, random.Range(0, 1) == 1, seed++));
        const Picture to(morvex_test::Plain24(s.to_width, s.to_height, random.Range(0, 1) == 1, seed++));
        for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32, PixelFormat::kRgba32}) {
            const Pixels from_pixels = Convert(from, random, format, true);
            const Pixels to_pixels = Convert(to, random, format, false);
            // One frame, up to four, and the entry's maximum. With a maximum of 31 that is 1 + 4 +
            // 31 = 36 frames; at 4 or less the last two counts coincide and the same frames are
            // painted twice. a stays below b because a = b is refused.
            for (const std::uint32_t b : {1u, std::min<std::uint32_t>(4, entry.max_frames), std::uint32_t{entry.max_frames}})
                for (std::uint32_t a = 0; a < b; ++a) {
                    // As large as the whole from-picture, header included, since SameFrame
                    // addresses it with that picture's offsets.
                    std::vector<std::uint8_t> dib_frame(from.bytes.size(), kPattern);
                    // This frame is the reference for the checks that follow, so a failure ends
                    // the test here.
                    ASSERT_EQ(morvex::PaintFrame(entry, dib_frame.data(), from.data(), to.data(), a, b), 1);
                    const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height) + " to " +
                                             std::to_string(s.to_width) + "x" + std::to_string(s.to_height) +
                                             ", format " + std::to_string(static_cast<int>(format)) + ", frame " +
                                             std::to_string(a) + " of " + std::to_string(b);
                    // The public entry, then each executor on its own.
                    Pixels canvas = Canvas(random, s.width, s.height, format);
                    // The public entry takes the catalogue index, the executors below the entry
                    // itself. Both must arrive at the same frame.
                    ASSERT_TRUE(morvex::PaintPixels(index, from_pixels.Source(), to_pixels.Source(), canvas.Target(),
                                                    a, b));
                    ASSERT_TRUE(SameFrame(from, dib_frame, canvas)) << what << ", PaintPixels";
                    for (const ForcedWriting& writing : writings) {
                        // A new canvas for each executor: on a shared one, pixels left by the
                        // previous executor would hide those the next one fails to paint. Each
                        // also draws its own stride and storage order.
                        Pixels c = Canvas(random, s.width, s.height, format);
                        morvex::PaintTransitionWith(writing, entry,
                                                    {c.Target(), from_pixels.Source(), to_pixels.Source()}, a, b);
                        ASSERT_TRUE(SameFrame(from, dib_frame, c)) << what << ", " << morvex::WritingName(writing);
                    }
                }
        }
    }
}

// Range excludes its end, so the indices run from 0 to kTransitionCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryTransition, PixelFormatsMatchTheDll, testing::Range(0, morvex::kTransitionCount),
                         [](const testing::TestParamInfo<int>& param) {
                             // The routine name becomes part of the test name, so it must be
                             // unique in the catalogue and contain only characters GoogleTest
                             // accepts there.
                             return std::string(morvex::kTransitionCatalogue[param.param].routine);
                         });

// Descriptions no catalogue entry uses yet, which a new transition may:
// runs and bars of the to-picture, over either canvas. The fast executor
// must paint the plain executor's bytes in every format.
struct RunOfTo {
    // Divisor and right limit of the runs, so it must not be zero.
    std::int64_t width;
};
// The run starts one column further right on each row and is 3 to 7 pixels long, so starts and
// lengths fall differently against the fast writers' steps. x1 can equal the width, so it is one
// past the last pixel. For width 23, row 4 gives 4 to 11 and row 8 gives 8 to 14.
void DiagonalOfTo(const RunOfTo& r, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    *x0 = y % r.width;
    *x1 = std::min<std::int64_t>(r.width, *x0 + 3 + y % 5);
}

TEST(PaintTransition, RunsAndBarsOfTheToPictureMatchThePlainExecutor)
{
    using morvex::FrameArgs;
    using morvex::FrameDescription;
    struct Case {
        const char* what;
        morvex::GeometryFn geometry;
    };
    const Case cases[] = {
        {"runs of the to-picture",
         [](const FrameArgs& f, FrameDescription* d) {
             // kind tells which member describes the frame: runs here, bars in the two cases
             // below.
             d->kind = FrameDescription::kRowRuns;
             d->runs = morvex::RowRuns::Of<RunOfTo, DiagonalOfTo>(morvex::WhichPicture::kTo, {f.width});
         }},
        {"stored-row bars of the to-picture",
         [](const FrameArgs&, FrameDescription* d) {
             d->kind = FrameDescription::kStoredRowBars;
             // The single-frame threshold worked out in random_bars_test.cpp: of the first eight
             // values of the sequence, bars 2 and 7 lie above it and the other six do not, so both
             // sorts of bar occur in the 9 rows and the 23 columns.
             d->bars = {morvex::WhichPicture::kTo, 16384};
         }},
        {"column bars of the to-picture",
         [](const FrameArgs&, FrameDescription* d) {
             d->kind = FrameDescription::kColumnBars;
             d->bars = {morvex::WhichPicture::kTo, 16384};
         }},
    };
    TestRandom random(4242);
    for (const Case& c : cases)
        for (const morvex::CanvasKind kind : {morvex::CanvasKind::kCopy, morvex::CanvasKind::kBlank})
            for (const PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32, PixelFormat::kRgba32}) {
                // A made-up entry, zeroed and then given just what these frames need. It has no
                // catalogue index, so it goes straight to PaintTransitionWith and not through
                // PaintPixels.
                morvex::TransitionEntry entry = {};
                entry.canvas = kind;
                entry.max_frames = 31;
                entry.geometry = c.geometry;
                const Picture from(morvex_test::Plain24(23, 9, false, 1)), to(morvex_test::Plain24(23, 9, true, 2));
                const Pixels f = Convert(from, random, format, true), t = Convert(to, random, format, false);
                // One canvas, copied for each executor, so that stride, storage order and starting
                // bytes agree and the buffers can be compared whole.
                const Pixels canvas = Canvas(random, 23, 9, format);
                Pixels plain = canvas;
                // There is no DLL frame for these descriptions, so the plain executor's result
                // serves as the reference.
                morvex::PaintTransitionWith(morvex::kPlainWriting, entry, {plain.Target(), f.Source(), t.Source()}, 0,
                                            1);
                for (const ForcedWriting& writing : morvex::EveryFastWriting()) {
                    Pixels fast = canvas;
                    morvex::PaintTransitionWith(writing, entry, {fast.Target(), f.Source(), t.Source()}, 0, 1);
                    // Compares the padding as well as the pixels, in the 3-byte format too, which
                    // is stricter than SameFrame.
                    EXPECT_EQ(fast.bytes, plain.bytes) << c.what << ", canvas " << static_cast<int>(kind) << ", format "
                                                       << static_cast<int>(format) << ", " << morvex::WritingName(writing);
                }
            }
}

// Arguments the entry refuses: false, and not a byte of the canvas written.
TEST(PaintPixels, RefusesInvalidArgumentsWritingNothing)
{
    TestRandom random(99);
    const Picture dib(morvex_test::Plain24(6, 4, false, 5));
    const Pixels from = Convert(dib, random, PixelFormat::kRgba32, false);
    struct Case {
        const char* what;
        int index;
        std::uint32_t a, b;
        // Spoils arguments that are otherwise valid, so that the refusal comes from the point the
        // case names.
        void (*change)(morvex::SourcePicture& from, morvex::SourcePicture& to, morvex::TargetPicture& canvas);
    };
    using S = morvex::SourcePicture;
    using T = morvex::TargetPicture;
    // Where a bad value would also make the pictures disagree, it is set on the others too: a
    // negative size on both from and canvas, the unknown format on all three. The short stride is
    // 23 bytes for a row of 6 x 4 = 24, and INT64_MAX / 2 times 4 rows does not fit in 64 bits.
    const Case cases[] = {
        {"index -1", -1, 0, 1, [](S&, S&, T&) {}},
        {"index past the catalogue", morvex::kTransitionCount, 0, 1, [](S&, S&, T&) {}},
        {"a = b", 0, 3, 3, [](S&, S&, T&) {}},
        {"b = 0", 0, 0, 0, [](S&, S&, T&) {}},
        {"b past the frame limit", 0, 0, 32, [](S&, S&, T&) {}},
        {"null from rows", 0, 0, 1, [](S& f, S&, T&) { f.rows = nullptr; }},
        {"null to rows", 0, 0, 1, [](S&, S& t, T&) { t.rows = nullptr; }},
        {"null canvas rows", 0, 0, 1, [](S&, S&, T& c) { c.rows = nullptr; }},
        {"stride shorter than a row", 0, 0, 1, [](S& f, S&, T&) { f.layout.stride = 4 * 6 - 1; }},
        {"negative width", 0, 0, 1, [](S& f, S&, T& c) { f.layout.width = c.layout.width = -1; }},
        {"negative height", 0, 0, 1, [](S& f, S&, T& c) { f.layout.height = c.layout.height = -1; }},
        {"unknown format", 0, 0, 1,
         [](S& f, S& t, T& c) { f.layout.format = t.layout.format = c.layout.format = static_cast<PixelFormat>(9); }},
        {"to in another format", 0, 0, 1, [](S&, S& t, T&) { t.layout.format = PixelFormat::kBgra32; }},
        {"canvas in another format", 0, 0, 1, [](S&, S&, T& c) { c.layout.format = PixelFormat::kBgra32; }},
        {"canvas narrower", 0, 0, 1, [](S&, S&, T& c) { c.layout.width = 5; }},
        {"canvas shorter", 0, 0, 1, [](S&, S&, T& c) { c.layout.height = 3; }},
        {"rows beyond the address space", 0, 0, 1,
         [](S& f, S&, T&) { f.layout.stride = INT64_MAX / 2; }},
    };
    for (const Case& c : cases) {
        Pixels canvas = Canvas(random, 6, 4, PixelFormat::kRgba32);
        const std::vector<std::uint8_t> before = canvas.bytes;
        // One picture serves as both from and to, which is enough because the call is expected to
        // paint nothing.
        morvex::SourcePicture f = from.Source(), t = from.Source();
        morvex::TargetPicture target = canvas.Target();
        // Changes the descriptions alone, not the canvas's own buffer, so the bytes can still be
        // compared when target.rows is null.
        c.change(f, t, target);
        EXPECT_FALSE(morvex::PaintPixels(c.index, f, t, target, c.a, c.b)) << c.what;
        EXPECT_EQ(canvas.bytes, before) << c.what;
    }
}

}  // namespace
