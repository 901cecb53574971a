// `morvex-render slideshow`: many pictures into one video, with the
// plug-in's transitions between them.
#ifndef MORVEX_RENDER_SLIDESHOW_COMMAND_H
#define MORVEX_RENDER_SLIDESHOW_COMMAND_H

#include <string>

#include "tools/render/slideshow/slideshow_options.h"

namespace morvex::render {

// Plans the show `o` asks for and paints it, or with --dry-run prints the
// plan. `default_plugin` is the library to load without --plugin. Throws
// RenderError (UsageError for a bad command line) for main to print.
void RunSlideshow(const SlideshowOptions& o, const std::string& default_plugin);

}  // namespace morvex::render

#endif
