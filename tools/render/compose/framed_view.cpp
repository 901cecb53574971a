/*
 * Turns a picture's framing into a first and a last view, and these into pixels to paint from. For
 * motion, ViewsFor feeds CanvasFor, which picks the part to copy, its scale and the Motion that
 * retraces the views; CutCanvas then makes that copy. The motion fits only the copy made from the
 * same FramedCanvas. CutView cuts a single view straight to its final size instead. A View holds
 * no height: it follows from the frame's proportions, so ViewsFor and CanvasFor must be given the
 * same frame size.
 */
#include "tools/render/compose/framed_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

// `view` moved inside a picture_width x picture_height picture; `aspect`:
// the frame's width over its height.
View Inside(View view, double aspect, int picture_width, int picture_height)
{
    // The view must already be no larger than the picture, or the lower bounds below would pass
    // the upper ones, which std::clamp does not allow. Both callers limit the width first.
    const double height = view.width / aspect;
    view.centre_x = std::clamp(view.centre_x, view.width / 2, picture_width - view.width / 2);
    view.centre_y = std::clamp(view.centre_y, height / 2, picture_height - height / 2);
    return view;
}

// The view showing all of `rect` (fractions of the picture).
View Showing(const FrameRect& rect, double aspect, int picture_width, int picture_height)
{
    double width = rect.width * picture_width;
    const double height = rect.height * picture_height;
    // A rectangle too tall for the frame's proportions is widened: 400x400 pixels at 16:9 becomes
    // 711 wide. The limit after it uses the picture's height times the aspect as well as its
    // width, so that the derived height fits too.
    width = std::max(width, height * aspect);
    // No larger than the picture.
    width = std::min({width, static_cast<double>(picture_width), picture_height * aspect});
    const View view{(rect.x + rect.width / 2) * picture_width, (rect.y + rect.height / 2) * picture_height, width};
    return Inside(view, aspect, picture_width, picture_height);
}

// The rows and columns left ... left + width, top ... top + height of
// `picture`, top-down.
PackedPicture Crop(const PackedPicture& picture, int left, int top, int width, int height)
{
    PackedPicture part(width, height, true);
    // Copied row by row, three bytes a pixel, so the two pictures' row strides need not match. The
    // rectangle must lie inside the picture.
    for (int y = 0; y < height; ++y)
        std::memcpy(part.Row(y), picture.Row(top + y) + 3 * static_cast<std::ptrdiff_t>(left),
                    3 * static_cast<std::size_t>(width));
    return part;
}

}  // namespace

FramedViews ViewsFor(const PictureFraming& framing, int picture_width, int picture_height, int frame_width,
                     int frame_height, bool moving)
{
    const double aspect = static_cast<double>(frame_width) / frame_height;
    // A pan takes precedence over a focus point and ignores `moving`: its two rectangles already
    // say where it starts and ends.
    if (framing.pans())
        return {Showing(*framing.pan_from, aspect, picture_width, picture_height),
                Showing(*framing.pan_to, aspect, picture_width, picture_height)};
    const FramePoint point = framing.focus.value_or(FramePoint{});
    // The widest view that fits: in a 1000x500 picture a square frame gets min(1000, 500) = 500.
    const double cover = std::min(static_cast<double>(picture_width), picture_height * aspect);
    const View whole{point.x * picture_width, point.y * picture_height, cover};
    const View from = Inside(whole, aspect, picture_width, picture_height);
    if (!moving) return {from, from};
    // Starts again from the unclamped point, not from `from`, because a smaller view can come
    // nearer to it. In a 1920x1080 picture and frame with the point at x = 768, the whole view is
    // held at 960, but the closer one, 1778 wide, can move to 889.
    View closer = whole;
    closer.width = cover / kMotionZoom;
    return {from, Inside(closer, aspect, picture_width, picture_height)};
}

FramedCanvas CanvasFor(const FramedViews& views, int picture_width, int picture_height, int frame_width,
                       int frame_height)
{
    const double aspect = static_cast<double>(frame_width) / frame_height;
    FramedCanvas canvas;
    // The views' bounding box, a pixel more on each side for the
    // resampler's neighbours, inside the picture.
    double left = picture_width, top = picture_height, right = 0, bottom = 0;
    // The box starts inside out (left at the picture's right edge, right at 0), so the first view
    // sets all four sides.
    for (const View& v : {views.from, views.to}) {
        left = std::min(left, v.centre_x - v.width / 2);
        right = std::max(right, v.centre_x + v.width / 2);
        top = std::min(top, v.centre_y - v.width / aspect / 2);
        bottom = std::max(bottom, v.centre_y + v.width / aspect / 2);
    }
    // With views from 100.4 to 500.2 the part runs from 99 to 502. The width and height below
    // subtract these edges, so they must be set first.
    canvas.left = std::max(0, static_cast<int>(std::floor(left)) - 1);
    canvas.top = std::max(0, static_cast<int>(std::floor(top)) - 1);
    canvas.width = std::min(picture_width, static_cast<int>(std::ceil(right)) + 1) - canvas.left;
    canvas.height = std::min(picture_height, static_cast<int>(std::ceil(bottom)) + 1) - canvas.top;

    // The narrowest view needs the most enlargement: 960 picture pixels across a 1920 frame ask
    // for a scale of 2.
    const double closest = std::min(views.from.width, views.to.width);
    double scale = frame_width / closest;
    int source_width = 0, source_height = 0;
    MotionSourceSize(frame_width, frame_height, source_width, source_height);
    const double most = 4.0 * source_width * source_height;
    // The limit is on area, hence the square root. For a 1920x1080 frame it is 4 x 2074 x 1167,
    // about 9.7 million pixels, so an 8000x6000 part is scaled by at most 0.449.
    scale = std::min(scale, std::sqrt(most / (static_cast<double>(canvas.width) * canvas.height)));
    canvas.canvas_width = std::max(1, static_cast<int>(std::lround(canvas.width * scale)));
    canvas.canvas_height = std::max(1, static_cast<int>(std::lround(canvas.height * scale)));

    // The motion in the copy's pixels: the zoom measured on its width, the
    // path from one view's centre to the other's about its centre.
    const double sx = static_cast<double>(canvas.canvas_width) / canvas.width;
    // Taken from the rounded sizes, not from `scale`, so that positions match the copy as it is
    // really made; the two factors can differ slightly.
    const double sy = static_cast<double>(canvas.canvas_height) / canvas.height;
    const auto x = [&](const View& v) { return (v.centre_x - canvas.left) * sx; };
    const auto y = [&](const View& v) { return (v.centre_y - canvas.top) * sy; };
    Motion& m = canvas.motion;
    // MovingPainter::Paint divides the copy's width by the zoom to get its crop, so this gives
    // back the view's width: a view 500 wide in a part 1000 wide has zoom 2.
    m.zoom_from = canvas.canvas_width / (views.from.width * sx);
    m.zoom_to = canvas.canvas_width / (views.to.width * sx);
    // Half the distance, because Paint runs from -1 to +1 times the pan: centres at 300 and 700
    // give a pan of 200 about 500. Equal views give no pan.
    m.pan_x = (x(views.to) - x(views.from)) / 2;
    m.pan_y = (y(views.to) - y(views.from)) / 2;
    // Paint adds this to the middle of the copy, so the path's midpoint is stored as an offset
    // from there.
    m.centre_x = (x(views.to) + x(views.from)) / 2 - canvas.canvas_width / 2.0;
    m.centre_y = (y(views.to) + y(views.from)) / 2 - canvas.canvas_height / 2.0;
    return canvas;
}

PackedPicture CutCanvas(const PackedPicture& picture, const FramedCanvas& canvas)
{
    // Part and target have the same proportions apart from rounding, so covering the target does
    // not noticeably crop or stretch the picture.
    return FitPicture(Crop(picture, canvas.left, canvas.top, canvas.width, canvas.height), canvas.canvas_width,
                      canvas.canvas_height, Fit::kCover);
}

PackedPicture CutView(const PackedPicture& picture, const View& view, int width, int height)
{
    const double view_height = view.width * height / width;
    // Stopping at the last column leaves at least one pixel, which keeps the range for the width
    // below valid. Rounding can push both up: a view from 0.5, 1919.5 wide, in a 1920 picture
    // starts at 1 and is cut from 1920 to 1919.
    const int left = std::clamp(static_cast<int>(std::lround(view.centre_x - view.width / 2)), 0, picture.width() - 1);
    const int top = std::clamp(static_cast<int>(std::lround(view.centre_y - view_height / 2)), 0, picture.height() - 1);
    const int w = std::clamp(static_cast<int>(std::lround(view.width)), 1, picture.width() - left);
    const int h = std::clamp(static_cast<int>(std::lround(view_height)), 1, picture.height() - top);
    return FitPicture(Crop(picture, left, top, w, h), width, height, Fit::kCover);
}

}  // namespace morvex::render
