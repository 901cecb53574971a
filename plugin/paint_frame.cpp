#include "plugin/paint_frame.h"

#include <cstring>

#include "plugin/dib/packed_canvas.h"

namespace morvex {

bool PrepareFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from, const PackedImage* to,
                  FramePictures* pictures)
{
    DibLayout from_layout, to_layout;
    const bool from_drawable = ReadDibLayout(from, &from_layout);
    const bool to_drawable = ReadDibLayout(to, &to_layout);
    if (!from_drawable || (entry.canvas == CanvasKind::kCopy && !to_drawable)) {
        switch (entry.refused) {
        case RefusedFrame::kCopied: PrepareCopyCanvas(canvas, from); break;
        // Only the header: a canvas with a header that cannot be drawn
        // takes neither the white nor the to-picture.
        case RefusedFrame::kHeader: PrepareBlankCanvas(canvas, from); break;
        case RefusedFrame::kUntouched: break;
        }
        return false;
    }
    // The canvas carries the from-picture's header, so its rows lie as the
    // from-picture's.
    pictures->from = {from + from_layout.pixel_offset, PixelLayout(from_layout)};
    pictures->canvas = {canvas + from_layout.pixel_offset, PixelLayout(from_layout)};
    if (to_drawable) {
        pictures->to = {to + to_layout.pixel_offset, PixelLayout(to_layout)};
    } else {
        // White where it would show; its width still counts for the geometry.
        pictures->to = {};
        pictures->to.layout.width = ReadExtent(to).width;
        pictures->to.layout.format = PixelFormat::kBgr24;
    }
    // A copy canvas starts with everything before the rows (the engine
    // copies the rows); a blank one with the header alone (masks, colour
    // table and the gap keep what the buffer held).
    if (entry.canvas == CanvasKind::kCopy)
        std::memcpy(canvas, from, static_cast<std::size_t>(from_layout.pixel_offset));
    else
        PrepareBlankCanvas(canvas, from);
    return true;
}

std::int32_t PaintFrame(const TransitionEntry& entry, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    FramePictures pictures;
    if (!PrepareFrame(entry, canvas, from, to, &pictures)) return 0;
    PaintTransition(entry, pictures, a, b);
    return 1;
}

}  // namespace morvex
