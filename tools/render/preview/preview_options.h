// What a preview is asked for: the options both modes share and the
// preview's own, as parsed from its command line.
#ifndef MORVEX_RENDER_PREVIEW_OPTIONS_H
#define MORVEX_RENDER_PREVIEW_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>

#include "tools/render/common/shared_options.h"
#include "tools/render/compose/frame_size.h"
#include "tools/render/output/animation_format.h"
#include "tools/render/preview/render_pipeline.h"

namespace morvex::render {

struct PreviewOptions {
    // --hold: each end picture of an animation, 0.8 s; --duration: the b
    // frames together, 1 s.
    SharedOptions shared = SharedDefaults(0.8, 1.0);
    std::string from;  // both empty: the built-in pictures; "-": standard input
    std::string to;
    std::uint32_t frames = 24;  // -b, --frames
    std::string out_dir = "out";  // -o, --out-dir
    std::optional<FrameFormat> frame_format;  // unset: PNG with pictures, none without
    AnimationFormat animation = AnimationFormat::kWebp;
    bool sheet = true;
    int loop = 0;  // animation repeats; 0: forever
    // The default size's longer side at most this (full HD's: a preview of
    // camera photos is looked at on a screen, and an animation takes a few
    // megabytes instead of hundreds); 0: the from-picture's own size.
    int max_size = kFullHdSide;
    std::uint64_t memory = 0;  // 0: half the available memory
    std::string font;          // empty: search
    bool verbose = false;
};

}  // namespace morvex::render

#endif
