// Turns the plug-in's 24-bit frames into frames an encoder takes, with
// libswscale: Y'CbCr 4:2:0 for video, packed RGB for lossless and animated
// outputs, into buffers that are reused. One converter per thread.
#ifndef MORVEX_RENDER_FRAME_CONVERTER_H
#define MORVEX_RENDER_FRAME_CONVERTER_H

#include "tools/render/input/packed_picture.h"
#include "tools/render/output/frame_buffers.h"

struct SwsContext;

namespace morvex::render {

class FrameConverter {
public:
    // Frames of `buffers`' size and format, taken from it; `buffers` outlives
    // the converter.
    explicit FrameConverter(FrameBuffers& buffers);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // A frame holding `picture` (the buffers' size, either storage order).
    // Throws std::bad_alloc.
    AvFramePtr Convert(const PackedPicture& picture);

private:
    FrameBuffers& buffers_;
    SwsContext* context_ = nullptr;
};

}  // namespace morvex::render

#endif
