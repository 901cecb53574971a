#include "plugin/paint_frame.h"

#include <cstring>

#include "engine/executors/fast/fast_executor.h"
#include "plugin/dib/packed_canvas.h"

namespace morvex {

namespace {

// The pictures of one DIB frame, read once.
struct PackedFrame {
    bool from_drawable = false, to_drawable = false;
    bool uncompressed = false;  // both pictures compression 0: the fast executor may take them
    DibLayout from, to;
    FramePictures pictures;
};

PackedFrame ReadPackedFrame(PackedImage* canvas, const PackedImage* from, const PackedImage* to)
{
    PackedFrame f;
    f.from_drawable = ReadDibLayout(from, &f.from);
    f.to_drawable = ReadDibLayout(to, &f.to);
    if (!f.from_drawable) return f;
    f.uncompressed = ReadU32(from, kBiCompression) == kBiRgb && f.to_drawable && ReadU32(to, kBiCompression) == kBiRgb;
    // The canvas carries the from-picture's header, so its rows lie as the
    // from-picture's.
    f.pictures.from = {from + f.from.pixel_offset, PixelLayout(f.from)};
    f.pictures.canvas = {canvas + f.from.pixel_offset, PixelLayout(f.from)};
    if (f.to_drawable) {
        f.pictures.to = {to + f.to.pixel_offset, PixelLayout(f.to)};
    } else {
        // White where it would show; its width still counts for the geometry.
        f.pictures.to.layout.width = ReadExtent(to).width;
        f.pictures.to.layout.format = PixelFormat::kBgr24;
    }
    return f;
}

}  // namespace

std::int32_t PaintFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b, Executor executor)
{
    const PackedFrame f = ReadPackedFrame(canvas, from, to);
    if (!f.from_drawable || (entry.canvas == CanvasKind::kCopy && !f.to_drawable)) {
        switch (entry.refused) {
        case RefusedFrame::kCopied: PrepareCopyCanvas(canvas, from); break;
        // Only the header: a canvas with a header that cannot be drawn
        // takes neither the white nor the to-picture.
        case RefusedFrame::kHeader: PrepareBlankCanvas(canvas, from); break;
        case RefusedFrame::kUntouched: break;
        }
        return 0;
    }
    // A copy canvas starts with everything before the rows (the engine
    // copies the rows); a blank one with the header alone (masks, colour
    // table and the gap keep what the buffer held).
    if (entry.canvas == CanvasKind::kCopy)
        std::memcpy(canvas, from, static_cast<std::size_t>(f.from.pixel_offset));
    else
        PrepareBlankCanvas(canvas, from);
    PaintTransition(entry, f.pictures, a, b, f.uncompressed ? executor : Executor::kPlain);
    return 1;
}

bool FastExecutorTakes(PackedImage* canvas, const PackedImage* from, const PackedImage* to, FastFrame* frame)
{
    if (canvas == nullptr || from == nullptr || to == nullptr) return false;
    const PackedFrame f = ReadPackedFrame(canvas, from, to);
    return f.uncompressed && morvex::FastExecutorTakes(f.pictures, frame);
}

}  // namespace morvex
