// What one distinct picture of a slideshow shows, one kind a shot, and the
// painter that turns a shot into a frame for the encoder. A still shot
// lasts as many output frames as it is on screen (a hold, a run of output
// frames showing one plug-in frame); every frame of a moving picture or a
// tool fade is a shot of its own.
#ifndef MORVEX_RENDER_SHOT_PAINTER_H
#define MORVEX_RENDER_SHOT_PAINTER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "tools/render/common/rgb.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/compose/tool_fades.h"
#include "tools/render/input/packed_picture.h"
#include "tools/render/output/frame_buffers.h"
#include "tools/render/output/frame_converter.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/slideshow/transition_plan.h"

namespace morvex::render {

// A picture held still (a title card and a clip's frame are ones too).
struct HoldShot {
    std::shared_ptr<const PackedPicture> picture;
};

// A moving picture (--pan-zoom) at one point of its motion: its 32-bit
// copy, the motion, and how far through the motion (0 to 1); or, beside
// moving ones, a still picture (a clip's frame, top-down, of the video's
// size).
struct MovingPicture {
    std::shared_ptr<const MotionSource> source;
    const Motion* motion = nullptr;
    double at = 0;
    std::size_t picture = 0;  // its place in the show
    bool caption = false;     // its caption drawn on the frame (ShotPainter's `caption`)
    std::shared_ptr<const PackedPicture> still;
};

// A moving picture held: no transition on screen.
struct MovingHoldShot {
    MovingPicture picture;
};

// One plug-in frame between two still pictures, through a transition set
// up once for all its frames.
struct PluginFrameShot {
    std::shared_ptr<const Transition> transition;
    PluginFrame frame;
    bool top_down = true;  // the from-picture's storage order, which the frame takes
};

// One frame of a tool fade between two still pictures.
struct FadeShot {
    const ToolFadeInfo* fade = nullptr;
    std::shared_ptr<const PackedPicture> from, to;
    MixLevel progress;  // how far the fade has gone
    bool top_down = true;
};

// One frame of a transition between two moving pictures, the plug-in's or
// a tool fade: the plug-in's is set up for this frame alone, from the two
// pictures as they are at this frame.
struct MovingTransitionShot {
    MovingPicture from, to;
    TransitionChoice choice;
    PluginFrame frame;   // the plug-in's
    MixLevel progress;   // a tool fade's
};

using ShotPaint = std::variant<HoldShot, MovingHoldShot, PluginFrameShot, FadeShot, MovingTransitionShot>;

// One per painting thread: the canvases and the resampler it reuses from
// shot to shot.
class ShotPainter {
public:
    // `moving`: the show has moving pictures, at width x height; `caption`
    // draws a moving picture's caption on its frame where it says so.
    ShotPainter(const PluginLibrary& plugin, int width, int height, bool moving, Rgb background,
                FrameBuffers& buffers, std::function<void(std::size_t, PackedPicture&)> caption = {});
    ~ShotPainter();
    ShotPainter(const ShotPainter&) = delete;
    ShotPainter& operator=(const ShotPainter&) = delete;

    // `paint` as a frame for the encoder, mixed with the background at
    // `level` (the fades at the video's ends) when there is one. Throws
    // RenderError.
    AvFramePtr Paint(const ShotPaint& paint, const std::optional<MixLevel>& level);

private:
    // A canvas of the video's size in `top_down` order, kept for the next
    // shot that asks for the same.
    PackedPicture& Canvas(bool top_down);
    // `canvas` mixed as `level` says and converted.
    AvFramePtr Finish(PackedPicture& canvas, const std::optional<MixLevel>& level);
    // `picture` as it is at its point of its motion, into `frame`.
    void Place(const MovingPicture& picture, PackedPicture& frame);

    const PluginLibrary& plugin_;
    const int width_;
    const int height_;
    const Rgb background_;
    FrameConverter converter_;
    std::unique_ptr<PackedPicture> canvas_;
    std::unique_ptr<PackedPicture> moving_from_, moving_to_;  // a moving transition's two pictures
    std::unique_ptr<MovingPainter> resampler_;
    std::function<void(std::size_t, PackedPicture&)> caption_;
};

}  // namespace morvex::render

#endif
