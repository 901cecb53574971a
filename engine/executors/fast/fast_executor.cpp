/*
 * Checks that a pair of pictures fits the row writers, fills the FastFrame they read, then runs
 * the writer picked by the description's kind.
 */
#include "engine/executors/fast/fast_executor.h"

#include "engine/pictures/row_padding.h"

namespace morvex {

bool FastExecutorTakes(const FramePictures& p, FastFrame* frame)
{
    const PictureLayout& from = p.from.layout;
    const PictureLayout& to = p.to.layout;
    if (p.to.rows == nullptr || !HasPixels(from) || from.width != to.width || from.height != to.height) return false;
    *frame = FastFrame{};
    frame->canvas = p.canvas;
    frame->from = p.from;
    frame->to = p.to;
    frame->format = from.format;
    frame->pixel_bytes = static_cast<std::size_t>(BytesPerPixel(from.format));
    frame->row_bytes = frame->pixel_bytes * static_cast<std::size_t>(from.width);
    frame->padding = CarriedPadding(p.canvas.layout, from);
    return true;
}

void RunFastExecutor(const WriterSet& writers, const FrameDescription& d, const FastFrame& f)
{
    writers.writers[d.kind](f, d);
    if (f.Streams()) writers.fence();
}

}  // namespace morvex
