// GIF frames have at most 256 colours. Each frame gets its own palette,
// made from that frame's colours and applied with error diffusion, through
// libavfilter's palettegen and paletteuse filters: a palette per frame
// needs no look at later frames, so frames stream through one at a time.
#ifndef MORVEX_RENDER_GIF_PALETTE_H
#define MORVEX_RENDER_GIF_PALETTE_H

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <string>

struct AVFilterGraph;
struct AVFilterContext;

namespace morvex::render {

class GifPalette {
public:
    // Frames of width x height in RGB24 with timestamps in `time_base`.
    // Throws RenderError naming `name`.
    GifPalette(int width, int height, AVRational time_base, const std::string& name);
    ~GifPalette();
    GifPalette(const GifPalette&) = delete;
    GifPalette& operator=(const GifPalette&) = delete;

    static constexpr AVPixelFormat kInputFormat = AV_PIX_FMT_RGB24;

    // Hands in a frame; null: no more frames.
    void Push(AVFrame* frame);
    // The next paletted (PAL8) frame into `out`; false when none is ready.
    bool Pull(AVFrame* out);

private:
    std::string name_;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace morvex::render

#endif
