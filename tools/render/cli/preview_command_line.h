// The command line of the preview mode, `morvex-render [options] [FROM TO]`:
// the shared options (command_line.h) and the preview's own.
#ifndef MORVEX_RENDER_PREVIEW_COMMAND_LINE_H
#define MORVEX_RENDER_PREVIEW_COMMAND_LINE_H

#include <string>

#include "tools/render/preview/preview_options.h"

namespace morvex::render {

// Throws UsageError naming the offending argument.
PreviewOptions ParsePreviewCommandLine(int argc, char** argv);

// The --help text.
std::string PreviewHelpText();

}  // namespace morvex::render

#endif
