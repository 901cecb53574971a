// What a slideshow will be, derived from its options before anything is
// painted or written: the output's format and quality, the seed, every
// slide and picture header, the plug-in and the transitions, the size and
// the timing. Every refusal a run makes before its first frame comes from
// here, in the order the checks run (the cheap ones first, then every
// picture, decoded, and every clip, checked whole, then the plug-in, then
// the music); the options stay as parsed.
#ifndef MORVEX_RENDER_SLIDESHOW_PLAN_H
#define MORVEX_RENDER_SLIDESHOW_PLAN_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/compose/plugin_library.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/input/soundtrack.h"
#include "tools/render/input/video_clip.h"
#include "tools/render/output/container_format.h"
#include "tools/render/slideshow/slide_source.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/slideshow/transition_plan.h"

namespace morvex::render {

struct SlideshowPlan {
    bool video = true;         // false: no -o, an MLT project alone (--export-mlt)
    ContainerFormat format{};  // with --codec applied; the video's only
    int quality = 0;         // on the format's own scale
    std::string preset;      // the encoder's speed: --preset's, the fastest for a draft
    std::uint64_t seed = 0;  // of the random choices (transitions, order, motion); 0 when none is made
    std::vector<std::string> files;       // every picture and clip file, in order
    std::vector<PictureHeader> headers;   // theirs (a clip's: its size upright)
    double check_seconds = 0;             // what decoding them all first took
    std::unique_ptr<PluginLibrary> plugin;
    std::unique_ptr<SlideSource> source;  // every slide: the title card, the pictures, the built-in ones
    std::vector<TransitionChoice> transitions;  // one per gap
    int width = 0;
    int height = 0;
    std::string size_reason;  // why the size is what it is, when the pictures chose it
    // Per slide of `source`: the clip's header, or none for a still
    // picture. A clip plays for its slide's hold (timing.holds), from its
    // first frame; the transition into it shows its first frame still, the
    // one out of it its last.
    std::vector<std::optional<ClipHeader>> clips;
    SlideshowTiming timing;
    std::vector<double> beats;  // the onsets the transitions start on (--beat-sync)
    // The show's sound: the songs and the clips' sound where the clips
    // play, in the show's time (empty: none).
    SoundtrackSettings soundtrack;
    double music_seconds = 0;  // how long the music lasts, where measured (0: not)
};

// Throws RenderError (UsageError for a command line the inputs make
// impossible) naming what stops the show. Prints the seed it draws and,
// unless quiet or a dry run, a note for each picture the size fits badly.
SlideshowPlan PlanSlideshow(const SlideshowOptions& o, const std::string& default_plugin);

}  // namespace morvex::render

#endif
