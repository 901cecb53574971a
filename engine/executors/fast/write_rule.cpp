/*
 * Sums the stored bytes of the canvas and both pictures, compares them with the cache size, and
 * records the resulting store kinds in the frame.
 */
#include "engine/executors/fast/write_rule.h"

namespace morvex {

namespace {

std::uint64_t RowBytes(const PictureLayout& l)
{
    return static_cast<std::uint64_t>(l.stride) * static_cast<std::uint64_t>(l.height);
}

}  // namespace

std::uint64_t FrameBytes(const FastFrame& frame)
{
    return RowBytes(frame.canvas.layout) + RowBytes(frame.from.layout) + RowBytes(frame.to.layout);
}

void ApplyWriteRule(FastFrame* frame, bool streaming_stores, std::uint64_t cache_bytes)
{
    // Strictly greater: a frame of exactly cache_bytes still counts as fitting.
    frame->from_memory = FrameBytes(*frame) > cache_bytes;
    const StoreKind streaming = streaming_stores ? StoreKind::kStreaming : StoreKind::kOrdinary;
    frame->span_stores = frame->from_memory ? streaming : StoreKind::kOrdinary;
    frame->blend_stores = streaming;
}

}  // namespace morvex
