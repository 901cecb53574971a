#include "tools/render/slideshow/slideshow_command.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "morvex/npi.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/output/atomic_output.h"
#include "tools/render/output/gif_video_sink.h"
#include "tools/render/output/video_sink.h"
#include "tools/render/slideshow/mlt_export.h"
#include "tools/render/slideshow/slideshow_pipeline.h"
#include "tools/render/slideshow/slideshow_plan.h"
#include "tools/render/slideshow/timeline_report.h"

namespace morvex::render {
namespace {

// What a draft does beside its size, for the summary and the dry run:
// "draft (preset ultrafast, pan and zoom bilinear): ".
std::string DraftText(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    std::string changes = plan.preset.empty() ? "" : "preset " + plan.preset;
    if (o.pan_zoom) changes += (changes.empty() ? "" : ", ") + std::string("pan and zoom bilinear");
    return changes.empty() ? "draft: " : "draft (" + changes + "): ";
}

// --dry-run: the plan as text on standard output.
void PrintPlan(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    TimelinePlan report;
    report.output = plan.video ? o.output : o.export_mlt;
    report.description = plan.video ? (o.draft ? DraftText(o, plan) : "") + plan.format.description : "MLT project";
    if (plan.video && !o.export_mlt.empty()) report.description += ", and the MLT project " + o.export_mlt;
    report.width = plan.width;
    report.height = plan.height;
    for (std::size_t i = 0; i < plan.source->size(); ++i) {
        std::string name = plan.source->Name(i);
        if (const std::optional<ClipHeader>& clip = plan.clips[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "  (clip of %.3f s%s)", clip->length,
                          clip->has_sound ? ", with sound" : "");
            name += text;
        }
        report.pictures.push_back(name);
        std::string caption = plan.source->Caption(i);
        // One row a picture: a line break shown as typed.
        for (std::size_t at = caption.find('\n'); at != std::string::npos; at = caption.find('\n', at + 2))
            caption.replace(at, 1, "\\n");
        report.captions.push_back(caption);
    }
    report.transitions = plan.transitions;
    report.timing = plan.timing;
    report.audio = o.audio;
    report.audio_start = o.audio_start.value_or(0);
    report.crossfade = plan.soundtrack.crossfade;
    report.music_seconds = plan.music_seconds;
    report.count = plan.source->CountText();
    report.beats = plan.beats;
    std::fputs(TimelineReport(report).c_str(), stdout);
}

// A GIF takes about half a second per distinct picture at 1080p, on one
// thread: a show that would take minutes says so, with a size that takes
// about one.
void NoteSlowGif(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    constexpr double kQuick = 60;
    const SlideshowTiming& timing = plan.timing;
    // Moving pictures make every frame a picture of its own.
    std::int64_t pictures = o.pan_zoom ? timing.total_frames() : 0;
    if (!o.pan_zoom) {
        // A clip's every frame is a picture of its own.
        for (std::size_t i = 0; i < timing.holds.size(); ++i)
            pictures += plan.clips[i] ? timing.holds[i] : timing.holds[i] > 0 ? 1 : 0;
        for (const std::int64_t n : timing.transitions) pictures += std::min<std::int64_t>(n, NPI_MAX_FRAMES);
    }
    const double seconds = static_cast<double>(pictures) * GifSecondsPerPicture(double(plan.width) * plan.height);
    if (seconds <= kQuick) return;
    const double scale = std::sqrt(kQuick / seconds);
    const int width = std::max(2, static_cast<int>(plan.width * scale) & ~1);
    const int height = std::max(2, static_cast<int>(plan.height * scale) & ~1);
    std::fprintf(stderr,
                 "morvex-render: note: %s: %lld pictures of %dx%d take about %.0f min as GIF; --size %dx%d takes "
                 "about 1 min\n",
                 o.output.c_str(), static_cast<long long>(pictures), plan.width, plan.height, std::ceil(seconds / 60),
                 width, height);
}

// Paints the planned show into the output, which appears when complete.
void Render(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    if (plan.format.container == Container::kGif && !o.shared.quiet) NoteSlowGif(o, plan);
    ClearStaleTemporaries(std::filesystem::path(o.output).parent_path());
    AtomicFile output(o.output);
    SinkSettings settings;
    settings.path = TemporaryPath(output.path()).string();
    settings.name = o.output;
    settings.width = plan.width;
    settings.height = plan.height;
    settings.fps = o.fps;
    settings.quality = plan.quality;
    settings.preset = plan.preset;
    settings.total_frames = plan.timing.total_frames();
    settings.audio.sound = plan.soundtrack;
    // The fade is the music's: a clip's own sound alone ends as the clip does.
    settings.audio.fade = o.audio.empty() ? 0 : o.audio_fade.value_or(settings.audio.fade);
    const std::unique_ptr<VideoSink> sink = OpenVideoSink(plan.format, settings);

    SlideshowRequest request;
    request.plugin = plan.plugin.get();
    request.transitions = plan.transitions;
    request.timing = plan.timing;
    request.background = o.shared.background;
    if (o.draft) request.motion_density = 1;
    const SlideSource& source = *plan.source;
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source.Moves(i)) request.motions.resize(source.size());
    for (std::size_t i = 0; i < request.motions.size(); ++i)
        if (source.Moves(i)) request.motions[i] = {source.MotionOf(i, plan.seed), source.CaptionOnFrames(i)};
    request.caption = [&source](std::size_t i, PackedPicture& frame) { source.DrawCaption(i, frame); };
    request.width = plan.width;
    request.height = plan.height;
    request.sink = sink.get();
    request.jobs = o.shared.jobs;
    request.progress = !o.shared.quiet;
    request.picture = [&](std::size_t i) { return plan.source->Picture(i); };
    for (const std::optional<ClipHeader>& clip : plan.clips) request.clips.push_back(clip.has_value());
    request.play = [&](std::size_t i, std::int64_t frames, const SlideshowRequest::ClipShot& shot) {
        return plan.source->PlayClip(i, frames, shot);
    };
    RenderSlideshow(request);
    output.Commit();
}

}  // namespace

void RunSlideshow(const SlideshowOptions& o, const std::string& default_plugin)
{
    // Frames and pictures are blocks of megabytes made and freed on many
    // threads. Served by mmap they go back to the system when freed;
    // glibc's default would soon serve them from per-thread heaps, which
    // keep what was freed, and the peak would grow with the thread count.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const SlideshowPlan plan = PlanSlideshow(o, default_plugin);
    if (o.dry_run) {
        PrintPlan(o, plan);
        return;
    }
    // The project's pictures are read and written first, so that a picture
    // that fails does so before the video's long run; the project appears
    // once the video has.
    std::unique_ptr<MltExport> project;
    if (!o.export_mlt.empty()) project = std::make_unique<MltExport>(o, plan);
    if (plan.video) {
        Render(o, plan);
        const bool clips = std::any_of(plan.clips.begin(), plan.clips.end(), [](const auto& c) { return c.has_value(); });
        if (!o.shared.quiet)
            std::printf("wrote %s  (%s%s, %dx%d%s, %s, %lld frames at %s fps, %.2f s; every picture %s first in %.2f s)\n",
                        o.output.c_str(), o.draft ? DraftText(o, plan).c_str() : "", plan.format.description, plan.width,
                        plan.height, plan.size_reason.empty() ? "" : (" as " + plan.size_reason).c_str(),
                        plan.source->CountText().c_str(), static_cast<long long>(plan.timing.total_frames()),
                        o.fps.text().c_str(), SecondsAt(plan.timing.total_frames(), o.fps),
                        clips ? "decoded and clip checked" : "decoded", plan.check_seconds);
    }
    if (project) {
        project->Commit();
        if (!o.shared.quiet) std::printf("%s\n", project->Summary().c_str());
    }
}

}  // namespace morvex::render
