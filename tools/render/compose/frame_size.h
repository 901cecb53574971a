// The size both modes paint at when --size is not given, and the pictures
// that size fits badly.
#ifndef MORVEX_RENDER_FRAME_SIZE_H
#define MORVEX_RENDER_FRAME_SIZE_H

#include <string>
#include <vector>

#include "tools/render/common/picture_fit.h"
#include "tools/render/input/picture_input.h"

namespace morvex::render {

// Full HD's longer side: the default size's unless told otherwise.
constexpr int kFullHdSide = 1920;

struct FrameSize {
    int width = 0;
    int height = 0;
    const char* orientation = "";  // "landscape", "portrait" or "square"
};

// Full HD in the orientation most pictures have: 1920x1080 (landscape, also
// when the count is tied), 1080x1920 (portrait) or 1080x1080 (square,
// within a tenth). Smaller, in the same proportions, only when every
// picture is smaller: then the size at which the largest picture just fits
// inside, each side even. `longest` in place of 1920 scales those sizes
// (16:9, 9:16, square), each side even.
FrameSize DefaultFrameSize(const std::vector<PictureHeader>& pictures, int longest = kFullHdSide);

// Why `picture` fits width x height badly, in a few words, or "" when it
// fits well: proportions twice as long or as narrow as the video's (a
// panorama, a portrait in a landscape video), or a picture enlarged four
// times or more (a thumbnail, a 1x1).
std::string FitNote(const PictureHeader& picture, int width, int height, PictureFit fit);

}  // namespace morvex::render

#endif
