// A slideshow as an MLT timeline, for melt and the editors built on MLT:
// one playlist of the pictures, each held, and between two pictures a
// two-track tractor holding the outgoing picture's last frames, the
// incoming one's first frames and the transition (the shape MLT's own
// playlist mixes take); under it the background colour, over it the
// music. What maps to what:
//   a picture        a pixbuf producer of its fitted PNG, one entry a hold;
//                    it plays on through the transitions on either side
//   plug-in          frei0r.morvex-SLUG, progress keyframed 0=0;n=1 (the
//   transition       second keyframe one frame past the last: progress k/n
//                    at frame k, so the plug-in paints the slideshow's
//                    frame floor(k x b / n)) and frames b / limit
//   crossfade        MLT's luma, a dissolve, from one frame before the
//                    tractor (its frame k mixes (k + 1) / (n + 1), as the
//                    tool's)
//   fade-black       MLT's affine transition over black in a two-track
//                    tractor, no overlap: the first picture dims over the
//                    first half, the second brightens over the rest, the
//                    opacity keyframed to the tool's levels
//   --fade-in/-out   MLT's affine transition between the background and
//                    the show, its opacity keyframed to the tool's weights
//   caption, title   MLT's text filter on the picture (a title: on a colour
//                    producer of the background), in the caption's font
//   --pan-zoom       MLT's affine filter, its rectangle keyframed at the
//                    picture's first and last frames
//   music            an avformat producer on an audio-only track (repeated
//                    with --audio-loop), faded out by MLT's volume filter,
//                    mixed in by MLT's mix
// Only the plug-in's transitions and the holds are the tool's frames byte
// for byte; the rest is MLT's own arithmetic and text.
#ifndef MORVEX_RENDER_MLT_TIMELINE_H
#define MORVEX_RENDER_MLT_TIMELINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/common/frame_rate.h"
#include "tools/render/common/rgb.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/output/mlt_document.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/slideshow/transition_plan.h"

namespace morvex::render {

// One slide: a picture (its PNG, a path relative to the project) or a
// title card (`title`, on the background colour), and its caption.
struct MltSlide {
    std::string picture;  // empty: a title card
    std::string title;
    std::string caption;  // empty: none
};

struct MltMusic {
    std::string path;         // empty: no music
    std::int64_t frames = 0;  // its length at the show's rate; 0: unknown
    std::int64_t fade = 0;    // frames faded out at the show's end
    bool loop = false;        // played again when shorter than the show
};

// Everything the timeline is made of.
struct MltShow {
    int width = 0;
    int height = 0;
    FrameRate fps;
    Rgb background;
    std::vector<MltSlide> slides;
    std::vector<TransitionChoice> transitions;  // one per gap
    SlideshowTiming timing;
    std::vector<Motion> motions;  // --pan-zoom: one per slide (MotionSourceSize's pixels); empty: still
    MltMusic music;
};

// The show as an MLT document; melt renders its last element, "show".
MltDocument MltTimeline(const MltShow& show);

// The frei0r plug-in a transition of the plug-in is in MLT.
std::string Frei0rService(const ListedTransition& transition);

}  // namespace morvex::render

#endif
