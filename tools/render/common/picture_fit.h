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

// "cover", "contain" or "blur". Throws UsageError naming --fit.
PictureFit ParsePictureFit(const std::string& text);

// Whether the picture may leave room around it: contained, or on its blur.
inline bool LeavesRoom(PictureFit fit) { return fit != PictureFit::kCover; }

}  // namespace morvex::render

#endif
