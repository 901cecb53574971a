// `morvex-render slideshow`: many pictures into one video, with the
// plug-in's transitions between them.
#ifndef MORVEX_RENDER_SLIDESHOW_COMMAND_H
#define MORVEX_RENDER_SLIDESHOW_COMMAND_H

#include <string>

namespace morvex::render {

// argv[0] is "slideshow". `default_plugin` is the library to load without
// --plugin. Returns the exit status; throws RenderError (UsageError for a
// bad command line) for main to print.
int RunSlideshow(int argc, char** argv, const std::string& default_plugin);

}  // namespace morvex::render

#endif
