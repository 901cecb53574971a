// morvex-render: shows what the plug-in's transitions look like.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/render/output/atomic_output.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/output/jpeg_writer.h"
#include "tools/render/preview/memory_plan.h"
#include "tools/render/cli/options.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/common/render_error.h"
#include "tools/render/preview/render_pipeline.h"
#include "tools/render/slideshow/slideshow_command.h"
#include "tools/render/terminal/terminal_status.h"
#include "tools/render/compose/transition_selection.h"
#include "tools/render/compose/text_renderer.h"
#include "tools/render/compose/tool_fades.h"

#ifndef MORVEX_VERSION
#define MORVEX_VERSION "unknown"
#endif

#ifndef MORVEX_RELATIVE_LIBDIR
#define MORVEX_RELATIVE_LIBDIR "../lib"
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
        for (const fs::path& candidate : {dir / "libmorvex.so", dir / MORVEX_RELATIVE_LIBDIR / "libmorvex.so"})
            if (fs::exists(candidate, error)) return candidate.lexically_normal().string();
    }
    return "libmorvex.so";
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

// The size the transitions are painted at: --size, else the from-picture's
// size within --max-size (never enlarged).
void PaintSize(const Options& o, const PackedPicture& from, int& width, int& height)
{
    if (o.width != 0) {
        width = o.width, height = o.height;
    } else if (o.max_size != 0 && std::max(from.width(), from.height()) > o.max_size) {
        FitInside(from.width(), from.height(), o.max_size, o.max_size, width, height);
    } else {
        width = from.width(), height = from.height();
    }
}

// The chosen formats' limits, checked before anything is painted or written.
void CheckOutputLimits(const Options& o, FrameFormat frames, int width, int height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const int longest = std::max(width, height);
    const auto refuse = [&](const std::string& what, int limit, const std::string& option) {
        throw UsageError(option, "frames of " + size + " are too large for " + what + " (at most " +
                                     std::to_string(limit) + " pixels a side); paint smaller with --size or --max-size");
    };
    if (o.animation != AnimationFormat::kNone && longest > AnimationMaxSide(o.animation))
        refuse(o.animation == AnimationFormat::kGif ? "GIF" : "WebP", AnimationMaxSide(o.animation), "--animation");
    if (frames == FrameFormat::kJpeg && longest > kJpegMaxSide) refuse("JPEG", kJpegMaxSide, "--format");
}

// A picture at the painting size, keeping its storage order; unchanged
// when it already has that size.
PackedPicture ToPaintSize(PackedPicture picture, int width, int height, Rgb background)
{
    if (picture.width() == width && picture.height() == height) return picture;
    return FitPicture(picture, width, height, Fit::kCover, background, picture.top_down());
}

int Run(int argc, const char* const* argv, std::vector<std::string>& written)
{
    const Options o = ParseOptions(argc, argv);
    if (o.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("morvex-render %s\n", MORVEX_VERSION);
        return 0;
    }
    const PluginLibrary plugin(PluginPath(o.plugin, DefaultPluginPath()));
    if (o.list) {
        PrintCatalogue(plugin);
        return 0;
    }

    const std::vector<const ListedTransition*> transitions = SelectTransitions(plugin.catalogue(), o.transitions);
    if (transitions.empty()) throw RenderError(plugin.path(), "the plug-in offers no transitions");
    for (const ListedTransition* e : transitions)
        if (o.frames > static_cast<std::uint32_t>(e->max_frames))
            throw UsageError("--frames " + std::to_string(o.frames),
                             "transition " + std::to_string(e->index) + " takes at most " +
                                 std::to_string(e->max_frames) + " frames");
    const bool given = !o.from.empty();
    const FrameFormat frame_format = o.frame_format.value_or(given ? FrameFormat::kPng : FrameFormat::kNone);
    if (o.width != 0) CheckOutputLimits(o, frame_format, o.width, o.height);

    std::unique_ptr<TextRenderer> text;
    if (o.sheet) {
        text = std::make_unique<TextRenderer>(o.font);
        if (!o.quiet && !text->has_font() && o.font != "none")
            std::fprintf(stderr, "morvex-render: no usable font found: the contact sheet has no labels\n");
    }

    PackedPicture from = given ? ReadPicture(o.from, o.background) : DefaultScene();
    int width = 0, height = 0;
    PaintSize(o, from, width, height);
    CheckOutputLimits(o, frame_format, width, height);
    PackedPicture to = given ? ReadPicture(o.to, o.background) : DefaultPattern();
    const std::int64_t input_pixels =
        std::max(std::int64_t{from.width()} * from.height(), std::int64_t{to.width()} * to.height());

    RunShape shape;
    shape.width = width;
    shape.height = height;
    shape.input_pixels = input_pixels;
    shape.frames = o.frames;
    shape.transitions = transitions.size();
    shape.animation = o.animation;
    shape.lossy = o.quality.has_value();
    shape.frame_format = frame_format;
    const std::uint64_t budget = o.memory != 0 ? o.memory : DefaultMemoryBudget();
    const MemoryPlan plan = PlanMemory(shape, o.jobs, budget);
    if (o.verbose) {
        std::fprintf(stderr,
                     "morvex-render: painting %d x %d, %zu transition%s x %u frame%s; estimated peak memory %s "
                     "(reading %s, %s a job) with %u job%s; budget %s\n",
                     width, height, transitions.size(), transitions.size() == 1 ? "" : "s", o.frames,
                     o.frames == 1 ? "" : "s", FormatBytes(plan.peak).c_str(), FormatBytes(plan.reading).c_str(),
                     FormatBytes(plan.per_job).c_str(), std::max(1u, plan.jobs), plan.jobs == 1 ? "" : "s",
                     FormatBytes(budget).c_str());
    }
    if (plan.jobs == 0)
        throw RenderError("", "this run needs about " + FormatBytes(plan.peak) + " of memory, more than its budget of " +
                                  FormatBytes(budget) +
                                  "; paint smaller (--max-size, --size), write fewer outputs, or allow more with --memory");
    if (o.jobs != 0 && plan.memory_bound && !o.quiet)
        std::fprintf(stderr, "morvex-render: --jobs %u: %u job%s fit the memory budget of %s\n", o.jobs, plan.jobs,
                     plan.jobs == 1 ? "" : "s", FormatBytes(budget).c_str());

    from = ToPaintSize(std::move(from), width, height, o.background);
    to = ToPaintSize(std::move(to), width, height, o.background);
    const fs::path out_dir = o.out_dir;
    PrepareOutputFolder(out_dir);
    ClearStaleTemporaries(out_dir);

    RenderRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    request.from = &from;
    request.to = &to;
    request.frames = o.frames;
    request.out_dir = out_dir;
    request.frame_format = frame_format;
    request.jpeg_quality = o.quality.value_or(90);
    request.animation.format = o.animation;
    request.animation.loop = o.loop;
    request.animation.quality = o.quality.value_or(0);
    request.frame_ms = FrameDurationMs(o.frames, o.duration);
    request.hold_ms = static_cast<int>(std::lround(o.hold * 1000));
    request.sheet = o.sheet;
    request.text = text.get();
    request.jobs = plan.jobs;
    request.progress = !o.quiet;
    request.written = o.quiet ? nullptr : &written;
    Render(request);
    return 0;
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
    InstallInterruptCleanup("morvex-render", SilenceStatusLine);
    // Outputs complete before a failure are listed too: they stay.
    std::vector<std::string> written;
    try {
        if (argc > 1 && std::string(argv[1]) == "slideshow") return RunSlideshow(argc - 1, argv + 1, DefaultPluginPath());
        const int status = Run(argc, argv, written);
        PrintWritten(written);
        return status;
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
