// Each picture brought to the painting size as --fit says, in both modes.
#ifndef MORVEX_RENDER_FIT_TO_FRAME_H
#define MORVEX_RENDER_FIT_TO_FRAME_H

#include "tools/render/common/picture_fit.h"
#include "tools/render/common/rgb.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// `picture` at width x height: covering it, contained on `background`
// (FitPicture), or contained on its own blur (FitOnBlur), stored in
// `top_down` order. A picture already of that size comes back as it is,
// in its own storage order. Throws RenderError.
PackedPicture FitToFrame(PackedPicture picture, int width, int height, PictureFit fit, Rgb background,
                         bool top_down = true);

}  // namespace morvex::render

#endif
