// Turns the plug-in's 24-bit frames into frames an encoder takes, with
// libswscale: Y'CbCr 4:2:0 for video, packed RGB for lossless and animated
// outputs, into buffers that are reused. One converter per thread.
#ifndef MORVEX_RENDER_FRAME_CONVERTER_H
#define MORVEX_RENDER_FRAME_CONVERTER_H

#include "tools/render/input/packed_picture.h"
#include "tools/render/output/frame_buffers.h"

#include <cstdint>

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

    // Whether ConvertBand takes 32-bit pixels into this converter's frames
    // with the bytes Convert gives the same picture: for Y'CbCr 4:2:0 only
    // (measured equal). The lossless outputs' 32-bit frames would take the
    // filler byte as it comes, so they keep the 24-bit path.
    bool TakesBands() const { return bands_ != nullptr; }
    // A frame to fill with ConvertBand.
    AvFramePtr Start() { return buffers_.Get(); }
    // Picture rows `y` ... `y` + `rows` of `frame` from 32-bit pixels
    // (blue, green, red and a filler byte), `step` bytes a row. The bands of
    // a frame come top to bottom, each an even number of rows but the last
    // (4:2:0 pairs rows); swscale keeps what the next band needs.
    void ConvertBand(const std::uint8_t* pixels, int step, int y, int rows, AVFrame& frame);

private:
    FrameBuffers& buffers_;
    SwsContext* context_ = nullptr;
    SwsContext* bands_ = nullptr;
};

}  // namespace morvex::render

#endif
