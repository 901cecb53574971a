// morvex-render: shows what the plug-in's transitions look like.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/atomic_output.h"
#include "tools/render/default_pictures.h"
#include "tools/render/options.h"
#include "tools/render/picture_reader.h"
#include "tools/render/plugin_library.h"
#include "tools/render/render_error.h"
#include "tools/render/render_pipeline.h"
#include "tools/render/resample.h"
#include "tools/render/text_renderer.h"
#include "tools/render/transition_selection.h"

#ifndef MORVEX_RELATIVE_LIBDIR
// A build can define its own value. It is joined to the program's folder, so with this fallback a
// program in /usr/bin looks for /usr/lib/libmorvex.so; an absolute value replaces that folder
// altogether.
#define MORVEX_RELATIVE_LIBDIR "../lib"
#endif

namespace {

namespace fs = std::filesystem;
using namespace morvex::render;

// The plug-in beside this program (the build tree), then in the installed
// library folder, then wherever dlopen finds it.
std::string DefaultPluginPath()
{
    // The error_code overloads keep a missing /proc or an unreadable candidate from throwing; the
    // search just moves on to the next place.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path dir = self.parent_path();
        for (const fs::path& candidate : {dir / "libmorvex.so", dir / MORVEX_RELATIVE_LIBDIR / "libmorvex.so"})
            if (fs::exists(candidate, error)) return candidate.lexically_normal().string();
    }
    return "libmorvex.so";
}

void PrintCatalogue(const PluginLibrary& plugin)
{
    std::printf("%s: %s, interface %08X\n", plugin.path().c_str(), plugin.Copyright().c_str(),
                plugin.SupportedVersion());
    for (const TransitionEntry& e : plugin.catalogue())
        std::printf("%2d  up to %2d frames  %-24s %s  (%s)\n", e.index, e.max_frames, e.slug.c_str(), e.name.c_str(),
                    e.description.c_str());
}

// Returns the exit status; errors leave as exceptions for main to report. Options, plug-in and
// frame limits are checked before the pictures are read, and the output folder is made after that,
// so a bad option or picture creates no folder.
int Run(int argc, const char* const* argv)
{
    const Options o = ParseOptions(argc, argv);
    // Answered before the plug-in is loaded, so help works where there is none.
    if (o.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    std::string plugin_path = o.plugin.empty() ? DefaultPluginPath() : o.plugin;
    // A name given on the command line is a file, not a library to search for.
    if (!o.plugin.empty() && plugin_path.find('/') == std::string::npos) plugin_path = "./" + plugin_path;
    const PluginLibrary plugin(plugin_path);
    if (o.list) {
        PrintCatalogue(plugin);
        return 0;
    }

    const std::vector<const TransitionEntry*> transitions = SelectTransitions(plugin.catalogue(), o.transitions);
    if (transitions.empty()) throw RenderError(plugin.path(), "the plug-in offers no transitions");
    // One transition with too low a limit refuses the whole run: with --frames 60, an entry whose
    // max_frames is 50 throws even if the others take 60.
    for (const TransitionEntry* e : transitions)
        if (o.frames > static_cast<std::uint32_t>(e->max_frames))
            throw UsageError("--frames " + std::to_string(o.frames),
                             "transition " + std::to_string(e->index) + " takes at most " +
                                 std::to_string(e->max_frames) + " frames");

    // Testing only from relies on from and to being both set or both empty.
    const bool given = !o.from.empty();
    const PackedPicture from = given ? ReadPicture(o.from) : DefaultScene();
    PackedPicture to = given ? ReadPicture(o.to) : DefaultPattern();
    // The first picture sets the size of the run; the second is refitted only when it differs.
    if (to.width() != from.width() || to.height() != from.height()) to = FitToSize(to, from.width(), from.height());

    const fs::path out_dir = o.out_dir;
    PrepareOutputFolder(out_dir);

    const TextRenderer text(o.font);
    if (!o.quiet && !text.has_font() && o.font != "none")
        std::fprintf(stderr, "morvex-render: no usable font found: the contact sheet has no labels\n");

    // The request borrows the plug-in, pictures and text by address, so these locals have to
    // outlive the call to Render.
    RenderRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    request.from = &from;
    request.to = &to;
    request.frames = o.frames;
    request.out_dir = out_dir;
    request.frame_format = o.frame_format.value_or(given ? FrameFormat::kPng : FrameFormat::kNone);
    request.text = &text;
    request.jobs = o.jobs;
    request.progress = !o.quiet;
    const std::vector<std::string> written = Render(request);
    // The list of files goes to standard output, while warnings and errors go to standard error,
    // so a script can read it alone.
    if (!o.quiet)
        for (const std::string& line : written) std::printf("wrote %s\n", line.c_str());
    return 0;
}

}  // namespace

// Maps exceptions to exit statuses: 2 for a wrong command line, 1 for any other failure. The
// std::exception handler has to stay last, because it would also catch std::bad_alloc and hide the
// plainer message.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "morvex-render: %s\n", e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "morvex-render: out of memory\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvex-render: %s\n", e.what());
        return 1;
    }
}
