/*
 * Sizes one pool buffer to hold every plane of a frame, then wraps a pooled buffer in a newly
 * allocated AVFrame at each Get.
 */
#include "tools/render/output/frame_buffers.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <new>

namespace morvex::render {
namespace {

// Rows and planes start on 64-byte boundaries, as av_frame_get_buffer()
// lays them out for the widest vector code.
constexpr int kAlign = 64;

}  // namespace

FrameBuffers::FrameBuffers(int width, int height, AVPixelFormat format)
    : width_(width), height_(height), format_(format)
{
    const int size = av_image_get_buffer_size(format, width, height, kAlign);
    if (size < 0) throw std::bad_alloc();
    pool_ = av_buffer_pool_init(static_cast<std::size_t>(size), nullptr);
    if (pool_ == nullptr) throw std::bad_alloc();
}

FrameBuffers::~FrameBuffers() { av_buffer_pool_uninit(&pool_); }

AvFramePtr FrameBuffers::Get()
{
    AvFramePtr frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    // The frame owns its buffer from here, so a throw below also gives the buffer back to the
    // pool.
    frame->buf[0] = av_buffer_pool_get(pool_);
    if (frame->buf[0] == nullptr) throw std::bad_alloc();
    frame->width = width_;
    frame->height = height_;
    frame->format = format_;
    // Points data and linesize into the one buffer, with the alignment its size was computed for,
    // so the planes fit.
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format_, width_, height_, kAlign) < 0)
        throw std::bad_alloc();
    return frame;
}

}  // namespace morvex::render
