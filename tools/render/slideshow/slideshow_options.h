// What a slideshow is asked for: the options both modes share and the
// slideshow's own, as parsed from its command line. The run derives its
// plan from them (slideshow_plan.h) and leaves them as they are.
#ifndef MORVEX_RENDER_SLIDESHOW_OPTIONS_H
#define MORVEX_RENDER_SLIDESHOW_OPTIONS_H

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/render/common/caption_style.h"
#include "tools/render/common/frame_rate.h"
#include "tools/render/common/shared_options.h"
#include "tools/render/input/slide_list.h"

namespace morvex::render {

// --clip-audio: the clips' own sound mixed under the (ducked) music, or
// left out.
enum class ClipAudio { kMix, kMute };

struct SlideshowOptions {
    // --hold: each picture, 3 s; --duration: each transition, 1 s.
    SharedOptions shared = SharedDefaults(3.0, 1.0);
    // Files, folders and playlists, in order; "-" already replaced by the
    // paths it read.
    std::vector<InputItem> inputs;
    ListSettings listing;   // --sort and -r; the seed is the run's (slideshow_plan.h)
    bool built_in = false;  // the two built-in pictures, alternately
    std::string output;     // -o, --output; empty: no video (a project alone)
    std::string export_mlt; // --export-mlt: an MLT project of the show; empty: none
    FrameRate fps;
    double fade_in = 0;   // seconds from the background at the start
    double fade_out = 0;  // and to it at the end
    std::vector<std::string> audio;         // songs, played in order; none: no music
    std::optional<double> audio_fade;       // seconds; default 2
    bool audio_loop = false;
    std::optional<double> audio_crossfade;  // seconds each song overlaps the next; default 2
    std::optional<double> audio_start;      // seconds into the first song
    bool fit_to_music = false;              // the pictures' holds scaled so that the show ends with the music
    std::optional<ClipAudio> clip_audio;    // the clips' own sound; default mix
    std::optional<double> clip_max;         // seconds a clip plays at most
    std::optional<std::uint64_t> seed;
    std::string codec;   // --codec; empty: the container's own
    std::string preset;  // --preset; empty: medium
    bool dry_run = false;
    bool draft = false;  // small and quick: 480 lines, the fastest preset, pan and zoom bilinear
    bool pan_zoom = false;
    bool beat_sync = false;
    std::optional<double> min_hold;         // seconds; default 1
    std::string caption;                    // a caption template for every picture; empty: none
    CaptionStyle caption_style;             // --caption-style over the defaults
    std::vector<std::string> caption_style_keys;  // the keys it gave
    std::string date_format = "%Y-%m-%d";  // {date}
    std::string title;                      // an opening card; empty: none
    std::set<std::string> given;            // the long names of the options on the command line
};

}  // namespace morvex::render

#endif
