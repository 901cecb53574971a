// What a frame holds outside its pixels, as the host guide promises: the
// from-picture's header always; its masks or colour table, the gap before
// the rows and the row padding only where the frame starts as a copy of the
// whole from-picture (and the padding of the stored rows the horizontal
// random bars keep whole); every other byte as the host's buffer held it,
// nothing beyond the frame's size. Every transition, on pictures whose
// bytes outside the pixels are all distinct from the buffer's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/render.h"

namespace {

using namespace morvex_test;

constexpr int kRandomBarsH = RowOf("RandomBarsH");

// How the bytes before the rows are laid out.
struct Layout {
    const char* what;
    std::uint32_t header_size, compression, colors_used;
};

const Layout kLayouts[] = {
    {"plain", 40, 0, 0},
    {"colour table", 40, 0, 5},
    {"bit-field masks after the header", 40, 3, 0},
    {"long header and colour table", 124, 0, 2},
    {"long header with bit fields", 124, 3, 0},
};

PictureLayout WithLayout(PictureLayout s, const Layout& layout)
{
    s.header_size = layout.header_size;
    s.compression = layout.compression;
    s.colors_used = layout.colors_used;
    return s;
}

// A buffer as a host may hand it over: every byte already holds something,
// none of it the pictures' (a guard zone after the frame too).
std::vector<std::uint8_t> PrefilledBuffer(std::size_t frame_size)
{
    std::vector<std::uint8_t> buffer(frame_size + 64);
    TestRandom random(977);
    for (std::uint8_t& byte : buffer) byte = random.Byte();
    return buffer;
}

// Whether stored row k of the frame shows the from-picture's row.
bool ShowsFromRow(const std::vector<std::uint8_t>& frame, const Picture& from, int k)
{
    const std::size_t row = from.PixelOffset() + static_cast<std::size_t>(k) * Stride(from.layout);
    return std::memcmp(frame.data() + row, from.bytes.data() + row, 3 * static_cast<std::size_t>(from.layout.width)) ==
           0;
}

// The first byte outside the pixels that is not as promised, or "".
std::string FirstBrokenPromise(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& buffer,
                               const Picture& from, int index)
{
    const morvex::TransitionListing& t = morvex::kTransitionList[index];
    const bool copy_canvas = t.canvas == morvex::CanvasKind::kCopy;
    const std::size_t stride = Stride(from.layout), pixels = 3 * static_cast<std::size_t>(from.layout.width);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        bool from_byte = false;
        const char* where = "after the frame";
        if (i < from.layout.header_size) {
            where = "header";
            from_byte = true;
        } else if (i < from.PixelOffset()) {
            where = "masks or colour table";
            from_byte = copy_canvas;
        } else if (i < from.bytes.size()) {
            const std::size_t in_row = (i - from.PixelOffset()) % stride;
            if (in_row < pixels) continue;
            const int k = static_cast<int>((i - from.PixelOffset()) / stride);
            where = "row padding";
            from_byte = copy_canvas || (index == kRandomBarsH && ShowsFromRow(frame, from, k));
        }
        const std::uint8_t want = from_byte ? from.bytes[i] : buffer[i];
        if (frame[i] != want)
            return std::string(where) + " byte " + std::to_string(i) + " is " + std::to_string(frame[i]) +
                   (from_byte ? ", not the from-picture's " : ", not the buffer's ") + std::to_string(want);
    }
    return "";
}

TEST(Canvas, EveryTransitionLeavesTheBytesOutsideItsPixelsAsTheHostGuidePromises)
{
    for (const Layout& layout : kLayouts)
        for (const bool top_down : {false, true}) {
            const Picture from(WithLayout(Plain24(7, 5, top_down, 81), layout));
            // The same size (the fast executor takes uncompressed pairs) and a
            // smaller one (the plain executor, with white where it does not reach).
            for (const Picture& to : {Picture(Plain24(7, 5, !top_down, 82)), Picture(Plain24(4, 3, top_down, 83))})
                for (int index = 0; index < morvex::kTransitionCount; ++index) {
                    const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
                    ASSERT_NE(handle, 0u);
                    const std::uint32_t limit = morvex::kTransitionList[index].max_frames;
                    const std::uint32_t frames[][2] = {{0, 1}, {limit / 2, limit}, {limit - 1, limit}};
                    for (const auto& frame_of : frames) {
                        const std::vector<std::uint8_t> buffer = PrefilledBuffer(from.bytes.size());
                        std::vector<std::uint8_t> frame = buffer;
                        ASSERT_EQ(npiGetFrame(handle, frame_of[0], frame_of[1], frame.data()), NPI_OK);
                        EXPECT_EQ(FirstBrokenPromise(frame, buffer, from, index), "")
                            << morvex::kTransitionList[index].routine << ", " << layout.what << ", top-down "
                            << top_down << ", to-picture " << to.layout.width << "x" << to.layout.height
                            << ", frame " << frame_of[0] << " of " << frame_of[1];
                    }
                    npiCloseHandle(handle);
                }
        }
}

}  // namespace
