// Turns the plug-in's 24-bit frames into frames an encoder takes, with
// libswscale: Y'CbCr 4:2:0 for video, packed RGB for lossless and animated
// outputs. One converter per thread.
#ifndef MORVEX_RENDER_FRAME_CONVERTER_H
#define MORVEX_RENDER_FRAME_CONVERTER_H

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "tools/render/input/packed_picture.h"

struct SwsContext;

namespace morvex::render {

// An AVFrame owned by one pointer.
struct AvFrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

class FrameConverter {
public:
    FrameConverter(int width, int height, AVPixelFormat format);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // A new frame holding `picture` (width x height, either storage order).
    // Throws std::bad_alloc.
    AvFramePtr Convert(const PackedPicture& picture);

private:
    int width_;
    int height_;
    AVPixelFormat format_;
    SwsContext* context_ = nullptr;
};

}  // namespace morvex::render

#endif
