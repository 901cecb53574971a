// The two ways a frame starts: a copy of the from-picture, or its header
// with the to-picture on white. Neither touches what lies between the header
// and the rows, nor the row padding, unless it copies the whole picture.
#include <gtest/gtest.h>

#include "plugin/dib/packed_canvas.h"
#include "support/frame_check.h"
#include "support/render.h"

namespace {

using namespace morvex_test;

struct Layout {
    const char* what;
    std::uint32_t header_size, compression, colors_used;
};

const Layout kLayouts[] = {
    {"plain", 40, 0, 0},
    {"colour table", 40, 0, 5},
    {"bit-field masks", 40, 3, 0},
    {"long header", 124, 0, 2},
};

PictureLayout WithLayout(PictureLayout s, const Layout& layout)
{
    s.header_size = layout.header_size;
    s.compression = layout.compression;
    s.colors_used = layout.colors_used;
    return s;
}

TEST(Canvas, CopyCanvasIsTheWholeFromPicture)
{
    for (const Layout& layout : kLayouts) {
        const Picture from(WithLayout(Plain24(7, 3, false, 71), layout));
        FrameBuffer frame(from.bytes.size());
        morvex::PrepareCopyCanvas(frame.data(), from.data());
        ExpectFrame(frame, from, from, CanvasKind::kCopy, [](int x, int y) { return FromAt(x, y); });
    }
}

TEST(Canvas, BlankCanvasShowsTheToPictureOnWhite)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        const Picture from(WithLayout(Plain24(7, 5, true, 72), layout));
        // Same size in the other order, and a smaller one that leaves white.
        const Picture same(Plain24(7, 5, false, 73));
        FrameBuffer frame(from.bytes.size());
        morvex::PrepareBlankCanvas(frame.data(), from.data(), same.data());
        ExpectFrame(frame, from, same, CanvasKind::kBlank, [](int x, int y) { return ToAt(x, y); });

        const Picture small(WithLayout(Plain24(3, 2, false, 74), layout));
        FrameBuffer small_frame(from.bytes.size());
        morvex::PrepareBlankCanvas(small_frame.data(), from.data(), small.data());
        ExpectFrame(small_frame, from, small, CanvasKind::kBlank,
                    [](int x, int y) { return x < 3 && y < 2 ? ToAt(x, y) : White(); });

        PictureLayout deep = Plain24(7, 5, false, 75);
        deep.bit_count = 32;
        const Picture other_depth(deep);
        FrameBuffer white_frame(from.bytes.size());
        morvex::PrepareBlankCanvas(white_frame.data(), from.data(), other_depth.data());
        ExpectFrame(white_frame, from, other_depth, CanvasKind::kBlank, [](int, int) { return White(); });
    }
}

}  // namespace
