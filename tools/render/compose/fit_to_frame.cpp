/*
 * Chooses how a picture is brought to the frame's size and sees that a newly fitted one has the
 * row order asked for.
 */
#include "tools/render/compose/fit_to_frame.h"

#include "tools/render/compose/blurred_fill.h"
#include "tools/render/input/picture_input.h"

namespace morvex::render {

PackedPicture FitToFrame(PackedPicture picture, int width, int height, PictureFit fit, Rgb background, bool top_down)
{
    if (picture.width() == width && picture.height() == height) return picture;
    // FitOnBlur takes no row order, so its result is converted afterwards.
    if (fit == PictureFit::kBlur) return InStorageOrder(FitOnBlur(picture, width, height), top_down);
    return FitPicture(picture, width, height, fit == PictureFit::kCover ? Fit::kCover : Fit::kContain, background,
                      top_down);
}

}  // namespace morvex::render
