// A clip's pictures as a show plays them, one output frame at a time:
// decoded (clip_file.h), turned upright as its rotation tag says,
// resampled to the show's frame rate, and fitted to the video's size as
// --fit fits pictures, all in one libavfilter graph:
//   - the rate by the fps filter: each output frame shows the clip's
//     picture nearest to its time, counted from the clip's first picture
//     (a faster clip's pictures are dropped, a slower clip's repeated);
//   - cover: scaled to cover the size, centred, the overflow cropped;
//     contain: scaled to fit inside, centred on the background; blur:
//     contained, on a copy of itself scaled to cover, blurred and dimmed as
//     pictures' (common/picture_fit.h), each offset by whole pixels as
//     pictures are (the odd pixel to the right and bottom); scaled by
//     swscale's Lanczos filter.
// Pictures are fitted here rather than by libvips as still pictures are:
// a clip has a picture each frame, and libvips is used by one thread at a
// time (picture_input.h), where the filters run beside the painting.
// Streamed: a few pictures are held at a time, whatever the clip's length.
#ifndef MORVEX_RENDER_CLIP_DECODER_H
#define MORVEX_RENDER_CLIP_DECODER_H

#include <memory>
#include <string>

#include "tools/render/common/frame_rate.h"
#include "tools/render/common/picture_fit.h"
#include "tools/render/common/rgb.h"
#include "tools/render/input/packed_picture.h"

struct AVFrame;

namespace morvex::render {

class ClipFile;
class FilterGraph;

// How the show wants a clip's pictures.
struct ClipLook {
    int width = 0;  // the video's size
    int height = 0;
    PictureFit fit = PictureFit::kCover;
    Rgb background;  // around contained pictures
    FrameRate fps;   // the video's rate
};

class ClipDecoder {
public:
    // Throws RenderError naming the file (clip_file.h).
    ClipDecoder(const std::string& path, const ClipLook& look);
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // The clip's next output frame at the video's size, top-down; null
    // after its last. The very picture of the call before when the frame
    // repeats it byte for byte (a slower clip's picture, a still scene).
    // Throws RenderError.
    std::shared_ptr<const PackedPicture> Next();

private:
    // The filters, set up for the first decoded picture's format.
    void Build(const AVFrame& first);
    std::string FitFilters(int width, int height) const;

    ClipLook look_;
    std::unique_ptr<ClipFile> file_;
    std::unique_ptr<FilterGraph> graph_;
    AVFrame* decoded_ = nullptr;
    AVFrame* filtered_ = nullptr;
    bool fed_all_ = false;
    std::shared_ptr<const PackedPicture> previous_;
};

}  // namespace morvex::render

#endif
