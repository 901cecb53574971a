// --fit: how a picture of other proportions than the painting size is
// brought to it, in both modes.
#ifndef MORVEX_RENDER_PICTURE_FIT_H
#define MORVEX_RENDER_PICTURE_FIT_H

#include <string>

namespace morvex::render {

enum class PictureFit {
    kCover,    // scaled to cover the size, centred, the overflow cropped
    kContain,  // scaled to fit inside, centred on the background
    kBlur,     // contained, on a blurred, dimmed copy of itself that covers the size
};

// --fit blur's look, the same for pictures (compose/blurred_fill.h) and
// clips (input/clip_decoder.h): the blur's sigma a 40th of the frame's
// longer side, so that no detail of the picture behind competes with the
// picture; 55 % of its brightness, so that the picture in front stands
// out. The blur runs on a copy shrunk kBlurShrink times, then enlarged
// again: the same look at a 64th of the work (a blurred picture has no
// detail to lose).
constexpr double kBlurPerSide = 1.0 / 40;
constexpr double kBlurDim = 0.55;
constexpr int kBlurShrink = 8;

// "cover", "contain" or "blur". Throws UsageError naming --fit.
PictureFit ParsePictureFit(const std::string& text);

// Whether the picture may leave room around it: contained, or on its blur.
inline bool LeavesRoom(PictureFit fit) { return fit != PictureFit::kCover; }

}  // namespace morvex::render

#endif
