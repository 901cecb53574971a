// The command line of morvex-render.
#ifndef MORVEX_RENDER_OPTIONS_H
#define MORVEX_RENDER_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/render_pipeline.h"

namespace morvex::render {

struct Options {
    std::string from;  // both empty: the built-in pictures
    std::string to;
    std::vector<std::string> transitions;  // empty: all
    std::uint32_t frames = 24;
    std::string out_dir = "out";
    std::optional<FrameFormat> frame_format;  // unset: PNG with pictures, none without
    std::string plugin;                       // empty: the library beside the tool
    std::string font;                         // empty: search
    unsigned jobs = 0;
    bool list = false;
    bool help = false;
    bool quiet = false;
};

// Throws UsageError naming the offending argument.
Options ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string HelpText();

}  // namespace morvex::render

#endif
