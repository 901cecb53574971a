// morvex-render: shows what the plug-in's transitions look like, as
// previews or slideshows; each mode's command line is read here and the
// mode run.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/cli/preview_command_line.h"
#include "tools/render/cli/slideshow_command_line.h"
#include "tools/render/common/render_error.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/compose/tool_fades.h"
#include "tools/render/output/atomic_output.h"
#include "tools/render/preview/preview_command.h"
#include "tools/render/slideshow/slideshow_command.h"
#include "tools/render/terminal/terminal_status.h"

#ifndef MORVEX_VERSION
#define MORVEX_VERSION "unknown"
#endif

#ifndef MORVEX_RELATIVE_LIBDIR
#define MORVEX_RELATIVE_LIBDIR "../lib"
#endif

#ifndef MORVEX_PLUGIN_FILE
#define MORVEX_PLUGIN_FILE "libmorvex.so.0"
#endif

namespace {

namespace fs = std::filesystem;
using namespace morvex::render;

// The plug-in beside this program (the build tree), then in the installed
// library folder, then wherever dlopen finds it.
std::string DefaultPluginPath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path dir = self.parent_path();
        for (const fs::path& candidate : {dir / MORVEX_PLUGIN_FILE, dir / MORVEX_RELATIVE_LIBDIR / MORVEX_PLUGIN_FILE})
            if (fs::exists(candidate, error)) return candidate.lexically_normal().string();
    }
    return MORVEX_PLUGIN_FILE;
}

void PrintCatalogue(const PluginLibrary& plugin)
{
    std::printf("%s: %s, interface %08X\n", plugin.path().c_str(), plugin.Copyright().c_str(),
                plugin.SupportedVersion());
    for (const ListedTransition& e : plugin.catalogue())
        std::printf("%2d  up to %2d frames  %-24s %s%s\n", e.index, e.max_frames, e.slug.c_str(), e.name.c_str(),
                    e.description.empty() ? "" : ("  (" + e.description + ")").c_str());
    std::printf("\nThe tool's own fades, for slideshows (-t crossfade,circle-in); painted by the tool, not the plug-in:\n");
    std::size_t count = 0;
    const ToolFadeInfo* fades = ToolFades(count);
    for (std::size_t i = 0; i < count; ++i) std::printf("    %-40s %s\n", fades[i].slug, fades[i].description);
}

// What both modes do before their own work: --help, --version, --list.
// True when that was all.
bool RunShared(const SharedOptions& shared, const std::string& help)
{
    if (shared.help) {
        std::fputs(help.c_str(), stdout);
        return true;
    }
    if (shared.version) {
        std::printf("morvex-render %s\n", MORVEX_VERSION);
        return true;
    }
    if (shared.list) {
        PrintCatalogue(PluginLibrary(PluginPath(shared.plugin, DefaultPluginPath())));
        return true;
    }
    return false;
}

// The slideshow when the first argument says so, else the previews.
void Run(int argc, char** argv, std::vector<std::string>& written)
{
    if (argc > 1 && std::string(argv[1]) == "slideshow") {
        const SlideshowOptions o = ParseSlideshowCommandLine(argc - 1, argv + 1, stdin);
        if (!RunShared(o.shared, SlideshowHelpText())) RunSlideshow(o, DefaultPluginPath());
        return;
    }
    const PreviewOptions o = ParsePreviewCommandLine(argc, argv);
    if (!RunShared(o.shared, PreviewHelpText()))
        RunPreview(o, PluginLibrary(PluginPath(o.shared.plugin, DefaultPluginPath())), written);
}

void PrintWritten(std::vector<std::string>& written)
{
    std::sort(written.begin(), written.end());
    for (const std::string& line : written) std::printf("wrote %s\n", line.c_str());
    std::fflush(stdout);
    written.clear();
}

}  // namespace

int main(int argc, char** argv)
{
    // Dates in captions in the user's language (%a, %B); numbers read and
    // written in the C locale's form whatever the user's.
    std::setlocale(LC_TIME, "");
    InstallInterruptCleanup("morvex-render", SilenceStatusLine);
    // Outputs complete before a failure are listed too: they stay.
    std::vector<std::string> written;
    try {
        Run(argc, argv, written);
        PrintWritten(written);
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "morvex-render: %s\n", e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        PrintWritten(written);
        std::fprintf(stderr, "morvex-render: out of memory (paint smaller with --max-size or --size, or use fewer --jobs)\n");
        return 1;
    } catch (const std::exception& e) {
        PrintWritten(written);
        std::fprintf(stderr, "morvex-render: %s\n", e.what());
        return 1;
    }
}
