#include "tools/render/output/frame_converter.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <new>

namespace morvex::render {

FrameConverter::FrameConverter(FrameBuffers& buffers) : buffers_(buffers)
{
    const int width = buffers.width(), height = buffers.height();
    const AVPixelFormat format = buffers.format();
    // Same size in and out: only the colour conversion and, for 4:2:0, the
    // chroma averaging run. Accurate rounding keeps packed RGB exact.
    context_ = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, format,
                              SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (context_ == nullptr) throw std::bad_alloc();
    if (format == AV_PIX_FMT_YUV420P) {
        // HD coefficients, limited range, as the encoder tags the stream.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(context_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        bands_ = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, format,
                               SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (bands_ == nullptr) throw std::bad_alloc();
        sws_setColorspaceDetails(bands_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    }
}

FrameConverter::~FrameConverter()
{
    sws_freeContext(bands_);
    sws_freeContext(context_);
}

AvFramePtr FrameConverter::Convert(const PackedPicture& picture)
{
    AvFramePtr frame = buffers_.Get();
    // Picture row 0 and the signed step to the next row: swscale reads
    // bottom-up rows in place.
    const std::uint8_t* source[4] = {picture.Row(0), nullptr, nullptr, nullptr};
    const int source_step[4] = {static_cast<int>(picture.RowStep()), 0, 0, 0};
    sws_scale(context_, source, source_step, 0, frame->height, frame->data, frame->linesize);
    return frame;
}

void FrameConverter::ConvertBand(const std::uint8_t* pixels, int step, int y, int rows, AVFrame& frame)
{
    const std::uint8_t* source[4] = {pixels, nullptr, nullptr, nullptr};
    const int source_step[4] = {step, 0, 0, 0};
    sws_scale(bands_, source, source_step, y, rows, frame.data, frame.linesize);
}

}  // namespace morvex::render
