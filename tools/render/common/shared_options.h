// The options both modes take, as parsed: the same names, short forms,
// value rules and errors in the preview and the slideshow (the command
// line's grammar, cli/command_line.h). Each mode's options hold these and
// add their own; what a value means for what a mode writes (a default, a
// limit of its outputs) is the mode's.
#ifndef MORVEX_RENDER_SHARED_OPTIONS_H
#define MORVEX_RENDER_SHARED_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "tools/render/common/picture_fit.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

struct SharedOptions {
    // -t, --transition LIST: the items of every list given, in order
    // (indices, names, slugs; none: every transition), and the lists as
    // typed, joined by commas, for messages.
    std::vector<std::string> transitions;
    std::string transitions_text;
    double hold = 0;      // --hold: seconds each picture is held (the mode sets the default)
    double duration = 0;  // --duration: seconds each transition lasts
    int width = 0;        // -s, --size; 0: the default size
    int height = 0;
    PictureFit fit = PictureFit::kCover;  // --fit
    Rgb background = kDefaultBackground;  // --background
    std::optional<int> quality;           // --quality, 0 to 100; unset: the output's default
    std::string plugin;                   // --plugin; empty: the library beside the tool
    unsigned jobs = 0;                    // -j, --jobs; 0: automatic
    bool quiet = false;                   // -q, --quiet
    bool list = false;                    // --list: print the catalogue
    bool help = false;                    // -h, --help
    bool version = false;                 // -V, --version
};

// The shared options before parsing, with a mode's own defaults for the
// timing.
inline SharedOptions SharedDefaults(double hold, double duration)
{
    SharedOptions shared;
    shared.hold = hold;
    shared.duration = duration;
    return shared;
}

}  // namespace morvex::render

#endif
