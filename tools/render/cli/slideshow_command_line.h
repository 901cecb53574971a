// The command line of `morvex-render slideshow`: the shared options
// (command_line.h) and the slideshow's own.
#ifndef MORVEX_RENDER_SLIDESHOW_COMMAND_LINE_H
#define MORVEX_RENDER_SLIDESHOW_COMMAND_LINE_H

#include <cstdio>
#include <string>

#include "tools/render/slideshow/slideshow_options.h"

namespace morvex::render {

// argv[0] is "slideshow". A "-" among the pictures reads paths from
// `list_input`, one a line. Throws UsageError naming the offending argument.
SlideshowOptions ParseSlideshowCommandLine(int argc, char** argv, std::FILE* list_input);

// The --help text.
std::string SlideshowHelpText();

}  // namespace morvex::render

#endif
