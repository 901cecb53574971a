// The command line of morvex-render.
#ifndef MORVEX_RENDER_OPTIONS_H
#define MORVEX_RENDER_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/preview/render_pipeline.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

// Without --size or --max-size, pictures are painted with their longer
// side at most this long: a full-HD screen's width, the size a preview of
// camera photos is looked at, and a few megabytes per animation instead of
// hundreds.
constexpr int kDefaultMaxSize = 1920;

struct Options {
    std::string from;  // both empty: the built-in pictures; "-": standard input
    std::string to;
    std::vector<std::string> transitions;  // empty: all
    std::uint32_t frames = 24;
    std::string out_dir = "out";
    std::optional<FrameFormat> frame_format;  // unset: PNG with pictures, none without
    AnimationFormat animation = AnimationFormat::kWebp;
    bool sheet = true;
    std::optional<int> quality;  // lossy WebP and JPEG frames; unset: lossless WebP, JPEG at 90
    double duration = 1.0;       // seconds for the b frames together
    double hold = 0.8;           // seconds for each end picture
    int loop = 0;                // animation repeats; 0: forever
    int width = 0, height = 0;   // --size; 0: from --max-size
    int max_size = kDefaultMaxSize;  // 0: the from-picture's own size
    Rgb background = kDefaultBackground;
    std::uint64_t memory = 0;  // 0: half the available memory
    std::string plugin;        // empty: the library beside the tool
    std::string font;          // empty: search
    unsigned jobs = 0;         // 0: automatic
    bool list = false;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool verbose = false;
};

// Throws UsageError naming the offending argument.
Options ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string HelpText();

}  // namespace morvex::render

#endif
