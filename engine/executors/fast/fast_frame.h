// One frame as the fast executor's writers see it: the canvas and the two
// pictures, known to qualify (the to-picture drawable, every picture of the
// canvas's width and height), with what every row needs precomputed.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_FAST_FRAME_H
#define MORVEX_ENGINE_EXECUTORS_FAST_FAST_FRAME_H

#include <cstddef>
#include <cstdint>

#include "engine/executors/fast/store_kind.h"
#include "engine/geometries/frame_description.h"
#include "engine/pictures/picture_layout.h"

namespace morvex {

struct FastFrame {
    TargetPicture canvas;
    SourcePicture from;
    SourcePicture to;
    PixelFormat format = PixelFormat::kBgr24;
    std::size_t pixel_bytes = 3;  // bytes per pixel
    std::size_t row_bytes = 0;    // pixel bytes of a row
    std::size_t padding = 0;      // the from-picture's row padding, where the frame carries it
    // How the rows are written (write_rule.h): the same bytes every way.
    bool from_memory = false;                       // beyond the last-level cache: read from memory, written to it
    StoreKind span_stores = StoreKind::kOrdinary;   // rows copied span by span
    StoreKind blend_stores = StoreKind::kOrdinary;  // rows blended through a mask
    bool Opaque() const { return format != PixelFormat::kBgr24; }
    // Whether copies set every alpha byte: not when both pictures' alpha
    // bytes are 255 already and no padding rides along, so that a copy can
    // move the bytes as they are (the web module's memory.copy).
    bool CopiesSetAlpha() const { return Opaque() && !(from.alpha_opaque && to.alpha_opaque && padding == 0); }
    bool Streams() const { return span_stores == StoreKind::kStreaming || blend_stores == StoreKind::kStreaming; }

    const SourcePicture& Picture(WhichPicture which) const { return which == WhichPicture::kFrom ? from : to; }
    // The picture under everything the description lays over the canvas.
    const SourcePicture& Background(const FrameDescription& d) const { return Picture(d.Background()); }
    // Padding a row of the background carries: the from-picture's, when it is the background.
    std::size_t BackgroundPadding(const FrameDescription& d) const
    {
        return d.Background() == WhichPicture::kFrom ? padding : 0;
    }
};

// The writers, one per description kind, side by side (*_writer.cpp), each
// made for every set of row stores of the build (row_stores.h; the
// writer table takes them).
template <class Stores>
void WriteRectangles(const FastFrame& f, const FrameDescription& d);
template <class Stores>
void WriteRowRuns(const FastFrame& f, const FrameDescription& d);
template <class Stores>
void WriteStoredRowBars(const FastFrame& f, const FrameDescription& d);
template <class Stores>
void WriteColumnBars(const FastFrame& f, const FrameDescription& d);

}  // namespace morvex

#endif
