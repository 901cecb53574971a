// The command line of `morvex-render slideshow`.
#ifndef MORVEX_RENDER_SLIDESHOW_OPTIONS_H
#define MORVEX_RENDER_SLIDESHOW_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/input/picture_input.h"
#include "tools/render/common/rgb.h"
#include "tools/render/input/slide_list.h"
#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

struct SlideshowOptions {
    // Files, folders and playlists, in order; "-" already replaced by the
    // paths it read.
    std::vector<InputItem> inputs;
    ListSettings listing;  // listing.seed: see `seed`
    bool built_in = false;              // the two built-in pictures, alternately
    std::string output;
    double hold = 3.0;      // seconds
    double duration = 1.0;  // seconds
    FrameRate fps;
    double fade_in = 0;   // seconds from the background at the start
    double fade_out = 0;  // and to it at the end
    std::string audio;                 // music; empty: none
    std::optional<double> audio_fade;  // seconds; default 2
    bool audio_loop = false;
    int width = 0;  // 0: from the first picture
    int height = 0;
    Fit fit = Fit::kCover;
    bool blur_fill = false;  // --fit blur: contained, on a blurred copy of itself
    Rgb background = kDefaultBackground;
    std::string transitions;  // empty: every transition in turn
    std::optional<std::uint64_t> seed;
    std::optional<int> quality;
    std::string codec;   // --codec; empty: the container's own
    std::string preset;  // --preset; empty: medium
    std::string plugin;
    unsigned jobs = 0;
    bool quiet = false;
    bool dry_run = false;
    bool pan_zoom = false;
    bool beat_sync = false;
    std::optional<double> min_hold;  // seconds; default 1
    std::string caption;                    // a caption template for every picture; empty: none
    std::string date_format = "%Y-%m-%d";  // {date}
    std::string title;                      // an opening card; empty: none
    bool help = false;
    bool version = false;
};

// argv[0] is "slideshow". A "-" among the pictures reads paths from
// `list_input`, one a line. Throws UsageError naming the offending argument.
SlideshowOptions ParseSlideshowOptions(int argc, char** argv, std::FILE* list_input);

// "WxH", or a name: 720p, 1080p, 4k, vertical (1080x1920), square
// (1080x1080). Throws UsageError naming --size.
void ParseVideoSize(const std::string& text, int& width, int& height);

// "30", "12.5", "30000/1001"; 23.976, 29.97, 59.94 and 119.88 are the
// rates of 1001 divisors they stand for. Throws UsageError naming --fps.
FrameRate ParseFrameRate(const std::string& text);

std::string SlideshowHelpText();

}  // namespace morvex::render

#endif
