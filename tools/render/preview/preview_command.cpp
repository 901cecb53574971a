/*
 * Runs one preview: settles the transitions, formats and frame size, works out how many painting
 * jobs memory allows, then hands everything to Render in one RenderRequest. What the options and
 * the catalogue alone can refuse is checked before the pictures are read; what depends on the
 * pictures' sizes is checked before they are fitted. The output folder is prepared only after
 * these checks.
 */
#include "tools/render/preview/preview_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/fit_to_frame.h"
#include "tools/render/compose/text_renderer.h"
#include "tools/render/compose/tool_fades.h"
#include "tools/render/compose/transition_selection.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/output/atomic_output.h"
#include "tools/render/output/jpeg_writer.h"
#include "tools/render/preview/memory_plan.h"
#include "tools/render/preview/render_pipeline.h"

namespace morvex::render {
namespace {

namespace fs = std::filesystem;

// The transitions -t names, from the plug-in's catalogue; what only a
// slideshow paints is refused by name.
std::vector<const ListedTransition*> ChooseTransitions(const PreviewOptions& o, const PluginLibrary& plugin)
{
    // Looked at before SelectTransitions, so that these names get a message pointing to the
    // slideshow.
    for (const std::string& item : o.shared.transitions)
        if (item == "random" || FindToolFade(item) != nullptr)
            throw UsageError("--transition " + item, "only a slideshow takes it (see morvex-render slideshow --help)");
    const std::vector<const ListedTransition*> transitions = SelectTransitions(plugin.catalogue(), o.shared.transitions);
    if (transitions.empty()) throw RenderError(plugin.path(), "the plug-in offers no transitions");
    // One frame count serves every chosen transition, so the first with a lower limit stops the
    // run: 30 frames with a transition that takes 24 is an error, not a shortened transition.
    for (const ListedTransition* e : transitions)
        if (o.frames > static_cast<std::uint32_t>(e->max_frames))
            throw UsageError("--frames " + std::to_string(o.frames),
                             "transition " + std::to_string(e->index) + " takes at most " +
                                 std::to_string(e->max_frames) + " frames");
    return transitions;
}

// The size the transitions are painted at: --size; else the built-in
// pictures' own, within --max-size; else with --max-size 0 the
// from-picture's own; else the slideshow's default size, its longer side
// --max-size.
FrameSize PaintSize(const PreviewOptions& o, const PackedPicture& from, const PackedPicture& to)
{
    // The orientation is an empty string, never null, because RunPreview reads its first
    // character.
    if (o.shared.width != 0) return {o.shared.width, o.shared.height, ""};
    if (o.from.empty()) {
        FrameSize size{from.width(), from.height(), ""};
        // A picture already within the limit keeps its size and is not enlarged; a --max-size of 0
        // sets no limit.
        if (o.max_size != 0 && std::max(from.width(), from.height()) > o.max_size)
            FitInside(from.width(), from.height(), o.max_size, o.max_size, size.width, size.height);
        return size;
    }
    if (o.max_size == 0) return {from.width(), from.height(), ""};
    return DefaultFrameSize({{from.width(), from.height()}, {to.width(), to.height()}}, o.max_size);
}

// The chosen formats' limits, checked before anything is painted or written.
void CheckOutputLimits(const PreviewOptions& o, FrameFormat frames, int width, int height)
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

}  // namespace

void RunPreview(const PreviewOptions& o, const PluginLibrary& plugin, std::vector<std::string>& written)
{
    const std::vector<const ListedTransition*> transitions = ChooseTransitions(o, plugin);
    const bool given = !o.from.empty();
    const FrameFormat frame_format = o.frame_format.value_or(given ? FrameFormat::kPng : FrameFormat::kNone);
    // With --size the frame size is already known, so an impossible one is refused before the font
    // and pictures are loaded. Otherwise it waits for the check after PaintSize.
    if (o.shared.width != 0) CheckOutputLimits(o, frame_format, o.shared.width, o.shared.height);

    std::unique_ptr<TextRenderer> text;
    if (o.sheet) {
        text = std::make_unique<TextRenderer>(o.font);
        if (!o.shared.quiet && !text->has_font() && o.font != "none")
            std::fprintf(stderr, "morvex-render: no usable font found: the contact sheet has no labels\n");
    }

    const Rgb background = o.shared.background;
    PackedPicture from = given ? ReadPicture(o.from, background) : DefaultScene();
    PackedPicture to = given ? ReadPicture(o.to, background) : DefaultPattern();
    const FrameSize size = PaintSize(o, from, to);
    CheckOutputLimits(o, frame_format, size.width, size.height);
    // Taken now because FitToFrame replaces both pictures below, while the estimate for reading
    // needs their original sizes.
    const std::int64_t input_pixels =
        std::max(std::int64_t{from.width()} * from.height(), std::int64_t{to.width()} * to.height());

    RunShape shape;
    shape.width = size.width;
    shape.height = size.height;
    shape.input_pixels = input_pixels;
    shape.frames = o.frames;
    shape.transitions = transitions.size();
    shape.animation = o.animation;
    shape.lossy = o.shared.quality.has_value();
    shape.frame_format = frame_format;
    const std::uint64_t budget = o.memory != 0 ? o.memory : DefaultMemoryBudget();
    // PlanMemory counts down from the jobs wanted to the first number that fits. For 1920 x 1080
    // inputs and frames with lossless WebP and no JPEG frames, one job is estimated at about 274
    // MiB and each further one at 143, so a budget of 400 MiB gives one job.
    const MemoryPlan plan = PlanMemory(shape, o.shared.jobs, budget);
    if (o.verbose) {
        std::fprintf(stderr,
                     "morvex-render: painting %d x %d%s, %zu transition%s x %u frame%s; estimated peak memory %s "
                     "(reading %s, %s a job) with %u job%s; budget %s\n",
                     size.width, size.height, *size.orientation != '\0' ? (std::string(" as most pictures are ") + size.orientation).c_str() : "",
                     transitions.size(), transitions.size() == 1 ? "" : "s", o.frames, o.frames == 1 ? "" : "s",
                     FormatBytes(plan.peak).c_str(), FormatBytes(plan.reading).c_str(), FormatBytes(plan.per_job).c_str(),
                     std::max(1u, plan.jobs), plan.jobs == 1 ? "" : "s", FormatBytes(budget).c_str());
    }
    // The count stays 0 when not even one job fits; plan.peak is then the estimate for a single
    // job.
    if (plan.jobs == 0)
        throw RenderError("", "this run needs about " + FormatBytes(plan.peak) + " of memory, more than its budget of " +
                                  FormatBytes(budget) +
                                  "; paint smaller (--max-size, --size), write fewer outputs, or allow more with --memory");
    // Said only when a job count was asked for. A count cut merely because there are fewer frames
    // to paint is not memory_bound: 8 jobs for one transition of 3 frames become 3 without a
    // message.
    if (o.shared.jobs != 0 && plan.memory_bound && !o.shared.quiet)
        std::fprintf(stderr, "morvex-render: --jobs %u: %u job%s fit the memory budget of %s\n", o.shared.jobs, plan.jobs,
                     plan.jobs == 1 ? "" : "s", FormatBytes(budget).c_str());

    // Each picture keeps its storage order: a bottom-up BMP reaches the
    // plug-in bottom-up, as a host hands it over.
    const bool from_top_down = from.top_down(), to_top_down = to.top_down();
    // The storage order is read into variables first: in one call, the move could empty the
    // picture before its top_down() is evaluated.
    from = FitToFrame(std::move(from), size.width, size.height, o.shared.fit, background, from_top_down);
    to = FitToFrame(std::move(to), size.width, size.height, o.shared.fit, background, to_top_down);
    const fs::path out_dir = o.out_dir;
    PrepareOutputFolder(out_dir);
    ClearStaleTemporaries(out_dir);

    RenderRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    // The request points to these local pictures, and to the text renderer below, so they must
    // live until Render returns.
    request.from = &from;
    request.to = &to;
    request.frames = o.frames;
    request.out_dir = out_dir;
    request.frame_format = frame_format;
    request.jpeg_quality = o.shared.quality.value_or(90);
    request.animation.format = o.animation;
    request.animation.loop = o.loop;
    // WebpAnimation takes 0 as lossless, so a WebP loses nothing unless a quality was chosen,
    // while JPEG falls back to 90.
    request.animation.quality = o.shared.quality.value_or(0);
    request.frame_ms = FrameDurationMs(o.frames, o.shared.duration);
    // Rounded rather than cut, so a product just under a whole millisecond does not lose one.
    request.hold_ms = static_cast<int>(std::lround(o.shared.hold * 1000));
    request.sheet = o.sheet;
    request.text = text.get();
    request.jobs = plan.jobs;
    request.progress = !o.shared.quiet;
    request.written = o.shared.quiet ? nullptr : &written;
    Render(request);
}

}  // namespace morvex::render
