#include "engine/executors/fast/fast_executor.h"

#include "engine/pictures/row_padding.h"

namespace morvex {

bool FastExecutorTakes(const FramePictures& p, FastFrame* frame)
{
    const PictureLayout& from = p.from.layout;
    const PictureLayout& to = p.to.layout;
    if (p.to.rows == nullptr || !HasPixels(from) || from.width != to.width || from.height != to.height) return false;
    frame->canvas = p.canvas;
    frame->from = p.from;
    frame->to = p.to;
    frame->format = from.format;
    frame->pixel_bytes = static_cast<std::size_t>(BytesPerPixel(from.format));
    frame->row_bytes = frame->pixel_bytes * static_cast<std::size_t>(from.width);
    frame->padding = CarriedPadding(p.canvas.layout, from);
    frame->policy = WritePolicy{};
    return true;
}

WritePolicy ChooseWritePolicy(const FastFrame& f)
{
    return ChooseWritePolicy(ProbeFrame{f.canvas.rows, f.from.rows, f.to.rows,
                                        static_cast<std::ptrdiff_t>(f.canvas.layout.stride),
                                        static_cast<std::ptrdiff_t>(f.from.layout.stride),
                                        static_cast<std::ptrdiff_t>(f.to.layout.stride), f.row_bytes,
                                        f.canvas.layout.height});
}

void RunFastExecutor(const FrameDescription& d, const FastFrame& f)
{
    switch (d.kind) {
    case FrameDescription::kRectangles: WriteRectangles(f, d); break;
    case FrameDescription::kRowRuns: WriteRowRuns(f, d); break;
    case FrameDescription::kStoredRowBars: WriteStoredRowBars(f, d); break;
    case FrameDescription::kColumnBars: WriteColumnBars(f, d); break;
    }
    if (f.policy.Streams()) StoreFence();
}

}  // namespace morvex
