// `morvex-render [options] [FROM TO]`: every chosen transition between two
// pictures, as a contact sheet, an animation per transition and the frames.
#ifndef MORVEX_RENDER_PREVIEW_COMMAND_H
#define MORVEX_RENDER_PREVIEW_COMMAND_H

#include <string>
#include <vector>

#include "tools/render/compose/plugin_library.h"
#include "tools/render/preview/preview_options.h"

namespace morvex::render {

// Paints and writes what `o` asks for with `plugin`. Each output gets a line
// in `written` when it is complete (none with --quiet), also when the run
// fails later. Throws RenderError (UsageError for a command line the
// plug-in's catalogue or the pictures make impossible).
void RunPreview(const PreviewOptions& o, const PluginLibrary& plugin, std::vector<std::string>& written);

}  // namespace morvex::render

#endif
