// --fit blur: a picture that does not fill the frame (a portrait phone
// photo in a landscape video) contained in it, on a blurred, dimmed copy of
// itself enlarged to cover the frame, as phone slideshow apps show them.
#ifndef MORVEX_RENDER_BLURRED_FILL_H
#define MORVEX_RENDER_BLURRED_FILL_H

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// `picture` at width x height, top-down. A picture of the frame's
// proportions is simply scaled (as cover fits it). Throws RenderError.
PackedPicture FitOnBlur(const PackedPicture& picture, int width, int height);

}  // namespace morvex::render

#endif
