// The views of a picture its playlist line frames (pan=, focus=:
// common/picture_framing.h) for a frame of given proportions, and the copy
// of the picture its motion is cut from.
#ifndef MORVEX_RENDER_FRAMED_VIEW_H
#define MORVEX_RENDER_FRAMED_VIEW_H

#include "tools/render/common/picture_framing.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// The part of a picture a frame shows, of the frame's proportions: its
// centre and width, in the picture's pixels.
struct View {
    double centre_x = 0;
    double centre_y = 0;
    double width = 0;
};

struct FramedViews {
    View from, to;  // equal for a picture held still
};

// The views `framing` gives a picture_width x picture_height picture in a
// frame_width x frame_height frame. pan=: each rectangle grown about its
// centre to the frame's proportions (so that all of it shows), made
// smaller where that is larger than the picture, and moved inside it.
// focus=: the largest view of the frame's proportions (what --fit cover
// shows) about the point, moved inside the picture; `moving`, from it to
// one kMotionZoom times closer about the point.
FramedViews ViewsFor(const PictureFraming& framing, int picture_width, int picture_height, int frame_width,
                     int frame_height, bool moving);

// A framed picture's motion: the part of the picture its views cover (their
// bounding box), scaled so that the closest view shows one of its pixels a
// frame pixel, unless the copy would then hold more than four times a
// motion source's pixels (pan_zoom.h): then less, and the closest views
// are enlarged. `motion` is in that copy's pixels.
struct FramedCanvas {
    int left = 0, top = 0, width = 0, height = 0;  // the part, in the picture's pixels
    int canvas_width = 0, canvas_height = 0;       // what it is scaled to
    Motion motion;
};
FramedCanvas CanvasFor(const FramedViews& views, int picture_width, int picture_height, int frame_width,
                       int frame_height);

// The part of `picture` (upright, top-down) `canvas` names at its size.
// Throws RenderError.
PackedPicture CutCanvas(const PackedPicture& picture, const FramedCanvas& canvas);

// `view` of `picture` at width x height, top-down. Throws RenderError.
PackedPicture CutView(const PackedPicture& picture, const View& view, int width, int height);

}  // namespace morvex::render

#endif
