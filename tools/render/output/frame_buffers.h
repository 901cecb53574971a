// Memory for the frames handed to an encoder, reused: a frame's buffer goes
// back here when its last reference (the encoder's) is dropped, and a later
// frame takes it. A long video so allocates its frames, and the kernel
// clears their pages, once instead of at every frame. Shared by the
// converters of all painting threads (libavutil's buffer pool locks); it
// keeps as many buffers as were ever in use at once, which the painting
// window bounds.
#ifndef MORVEX_RENDER_FRAME_BUFFERS_H
#define MORVEX_RENDER_FRAME_BUFFERS_H

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <memory>

namespace morvex::render {

// An AVFrame owned by one pointer.
struct AvFrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

class FrameBuffers {
public:
    // Throws std::bad_alloc.
    FrameBuffers(int width, int height, AVPixelFormat format);
    // Frames still referenced keep their buffers; the pool goes with the
    // last of them.
    ~FrameBuffers();
    FrameBuffers(const FrameBuffers&) = delete;
    FrameBuffers& operator=(const FrameBuffers&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    AVPixelFormat format() const { return format_; }

    // A frame of width x height in format(), its pixels unset. Throws
    // std::bad_alloc.
    AvFramePtr Get();

private:
    int width_;
    int height_;
    AVPixelFormat format_;
    AVBufferPool* pool_ = nullptr;
};

}  // namespace morvex::render

#endif
