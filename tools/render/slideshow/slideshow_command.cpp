#include "tools/render/slideshow/slideshow_command.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

#include "tools/render/output/atomic_output.h"
#include "tools/render/input/audio_source.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/music_onsets.h"
#include "tools/render/slideshow/beat_sync.h"
#include "tools/render/slideshow/slide_source.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/common/render_error.h"
#include "tools/render/output/container_format.h"
#include "tools/render/output/gif_video_sink.h"
#include "tools/render/output/video_codec.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_pipeline.h"
#include "tools/render/slideshow/timeline_report.h"
#include "tools/render/slideshow/transition_plan.h"
#include "tools/render/slideshow/video_size.h"
#include "tools/render/output/video_sink.h"

#ifndef MORVEX_VERSION
#define MORVEX_VERSION "unknown"
#endif

namespace morvex::render {
namespace {

ContainerFormat FormatFor(const SlideshowOptions& o)
{
    const ContainerFormat* format = ContainerForPath(o.output);
    if (format == nullptr)
        throw UsageError(o.output, "unknown video type: the name must end in " + ContainerExtensions());
    ContainerFormat chosen = FormatWithCodec(*format, o.codec);
    if (!o.preset.empty()) EncoderPreset(chosen.encoder != nullptr ? chosen.encoder : "", o.preset);
    return chosen;
}

int QualityFor(const SlideshowOptions& o, const ContainerFormat& format)
{
    if (!o.quality) return format.quality_default;
    if (!format.has_quality)
        throw UsageError("--quality", std::string(format.extension) + " has no quality setting (" +
                                          format.quality_meaning + ")");
    // CRF 0 makes lossless H.264 (High 4:4:4 Predictive), which browsers
    // and phones do not play: .mp4 is the format for them.
    if (format.container == Container::kMp4 && std::string(format.encoder) == "libx264" && *o.quality == 0)
        throw UsageError("--quality 0", "lossless H.264 plays in few browsers and phones; write .mkv for a lossless "
                                        "video, or take .mp4 at 1 to 51");
    if (*o.quality < format.quality_min || *o.quality > format.quality_max)
        throw UsageError("--quality " + std::to_string(*o.quality),
                         std::string("for ") + format.extension + ": " + format.quality_meaning);
    return *o.quality;
}

void CheckSize(int width, int height, bool given, const ContainerFormat& format)
{
    const std::string what = std::to_string(width) + "x" + std::to_string(height);
    const long max_pixels =
        format.max_pixels != 0 ? format.max_pixels : static_cast<long>(format.max_side) * format.max_side;
    if (width > format.max_side || height > format.max_side || static_cast<long>(width) * height > max_pixels)
        throw UsageError("--size " + what, std::string("too large for ") + format.description + " (at most " +
                                               std::to_string(format.max_side) + " a side" +
                                               (format.max_pixels != 0 ? ", " + std::to_string(max_pixels) + " pixels" : "") +
                                               ")");
    if (format.even_size && given && (width % 2 != 0 || height % 2 != 0))
        throw UsageError("--size " + what, std::string(format.description) + " needs an even width and height");
    CheckPictureSize(width, height, "--size " + what);
}

// Every picture the inputs stand for, checked readable before anything is
// written, so that a missing file is reported at once, not after minutes of
// encoding.
std::vector<Slide> ListSlides(const SlideshowOptions& o)
{
    std::vector<Slide> slides = ExpandInputs(o.inputs, o.listing);
    if (slides.size() < 2) {
        const std::string count = std::to_string(slides.size());
        const std::string reason = "a slideshow needs two or more pictures, " + count + " was given";
        // Pictures named one by one are a short command line; a folder or
        // playlist with too few in it is the input's fault.
        const bool named = o.inputs.size() == slides.size() && !o.inputs[0].playlist &&
                           slides[0].path == o.inputs[0].path;
        if (named) throw UsageError("", reason);
        throw RenderError(o.inputs[0].path, "a slideshow needs two or more pictures, " + count + " found");
    }
    return slides;
}

// The transitions of a playlist's lines, in place of the list's.
void ApplyListedTransitions(const std::vector<Slide>& slides, const PluginLibrary& plugin,
                            std::vector<TransitionChoice>& transitions)
{
    for (std::size_t i = 0; i + 1 < slides.size(); ++i) {
        if (!slides[i].transition) continue;
        try {
            transitions[i] = FindTransition(plugin.catalogue(), *slides[i].transition);
        } catch (const RenderError&) {
            throw RenderError(slides[i].origin, "transition=" + *slides[i].transition +
                                                    ": unknown transition (see morvex-render --list)");
        }
    }
}

// Every picture's header, read before anything is painted or written, so
// that a missing, unsupported or truncated file is reported at once, not
// after minutes of encoding.
std::vector<PictureHeader> ReadHeaders(const std::vector<std::string>& pictures)
{
    std::vector<PictureHeader> headers;
    headers.reserve(pictures.size());
    for (const std::string& path : pictures) headers.push_back(ReadPictureHeader(path));
    return headers;
}

// One line for each picture the video's size fits badly, the first few.
void NoteBadFits(const SlideshowOptions& o, const std::vector<std::string>& files,
                 const std::vector<PictureHeader>& headers)
{
    constexpr std::size_t kShown = 5;
    std::size_t noted = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::string note = FitNote(headers[i], o.width, o.height, o.fit == Fit::kContain);
        if (note.empty()) continue;
        if (++noted <= kShown)
            std::fprintf(stderr, "morvex-render: note: %s (%dx%d in %dx%d): %s\n", files[i].c_str(),
                         headers[i].width, headers[i].height, o.width, o.height, note.c_str());
    }
    if (noted > kShown) std::fprintf(stderr, "morvex-render: note: %zu more pictures like these\n", noted - kShown);
}

// A GIF takes about half a second per distinct picture at 1080p, on one
// thread: a show that would take minutes says so, with a size that takes
// about one.
void NoteSlowGif(const SlideshowOptions& o, const SlideshowTiming& timing)
{
    constexpr double kQuick = 60;
    // Moving pictures make every frame a picture of its own.
    std::int64_t pictures = o.pan_zoom ? timing.total_frames() : 0;
    if (!o.pan_zoom) {
        for (const std::int64_t hold : timing.holds) pictures += hold > 0 ? 1 : 0;
        for (const std::int64_t n : timing.transitions) pictures += std::min<std::int64_t>(n, NPI_MAX_FRAMES);
    }
    const double seconds = static_cast<double>(pictures) * GifSecondsPerPicture(double(o.width) * o.height);
    if (seconds <= kQuick) return;
    const double scale = std::sqrt(kQuick / seconds);
    const int width = std::max(2, static_cast<int>(o.width * scale) & ~1);
    const int height = std::max(2, static_cast<int>(o.height * scale) & ~1);
    std::fprintf(stderr,
                 "morvex-render: note: %s: %lld pictures of %dx%d take about %.0f min as GIF; --size %dx%d takes "
                 "about 1 min\n",
                 o.output.c_str(), static_cast<long long>(pictures), o.width, o.height, std::ceil(seconds / 60), width,
                 height);
}

std::size_t BuiltInGaps(const SlideshowOptions& o, const PluginLibrary& plugin)
{
    if (o.transitions.empty() || o.transitions == "random") return plugin.catalogue().size();
    return static_cast<std::size_t>(std::count(o.transitions.begin(), o.transitions.end(), ',')) + 1;
}

}  // namespace

int RunSlideshow(int argc, char** argv, const std::string& default_plugin)
{
    // Frames and pictures are blocks of megabytes made and freed on many
    // threads. Served by mmap they go back to the system when freed;
    // glibc's default would soon serve them from per-thread heaps, which
    // keep what was freed, and the peak would grow with the thread count.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    SlideshowOptions o = ParseSlideshowOptions(argc, argv, stdin);
    if (o.help) {
        std::fputs(SlideshowHelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("morvex-render %s\n", MORVEX_VERSION);
        return 0;
    }
    const ContainerFormat format = FormatFor(o);
    const int quality = QualityFor(o, format);
    if (!o.audio.empty() && AudioCodecFor(format.container) == nullptr)
        throw UsageError("--audio", std::string(format.extension) + " carries no sound (.mp4, .webm or .mkv do)");
    const bool random_order = o.listing.order == SortOrder::kRandom;
    std::uint64_t seed = 0;
    if (o.transitions == "random" || random_order || o.pan_zoom) {
        seed = o.seed ? *o.seed : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
        std::string what;
        for (const auto& [used, name] : {std::pair{o.transitions == "random", "transitions"},
                                         std::pair{random_order, "order"}, std::pair{o.pan_zoom, "motion"}})
            if (used) what += (what.empty() ? "" : ", ") + std::string(name);
        if (!o.seed && !o.quiet)
            std::fprintf(stderr, "morvex-render: random %s, --seed %llu\n", what.c_str(),
                         static_cast<unsigned long long>(seed));
    }
    o.listing.seed = seed;
    std::vector<Slide> slides = o.built_in ? std::vector<Slide>{} : ListSlides(o);
    // Every picture file's header, read before anything is painted or
    // written.
    std::vector<std::string> files;
    for (const Slide& slide : slides) files.push_back(slide.path);
    const std::vector<PictureHeader> headers = ReadHeaders(files);

    const PluginLibrary plugin(PluginPath(o.plugin, default_plugin));

    if (o.built_in) {
        slides.resize(BuiltInGaps(o, plugin) + 1);
        for (std::size_t i = 0; i < slides.size(); ++i)
            slides[i].kind = i % 2 == 0 ? Slide::Kind::kScene : Slide::Kind::kPattern;
    }
    if (!o.title.empty()) {
        Slide title;
        title.kind = Slide::Kind::kTitle;
        title.text = o.title;
        slides.insert(slides.begin(), title);
    }
    const std::size_t count = slides.size();
    std::vector<TransitionChoice> transitions = PlanTransitions(plugin.catalogue(), o.transitions, count - 1, seed);
    ApplyListedTransitions(slides, plugin, transitions);
    SlideSource source(std::move(slides), SlideLook{o.fit, o.blur_fill, o.background, o.caption, o.date_format, o.pan_zoom});

    // The built-in pictures (and a title alone) keep their own size.
    const bool size_given = o.width != 0;
    std::string size_reason;  // why the size is what it is, when the pictures chose it
    if (!size_given && headers.empty()) {
        o.width = kDefaultWidth;
        o.height = kDefaultHeight;
    } else if (!size_given) {
        const VideoSize size = DefaultVideoSize(headers);
        o.width = size.width;
        o.height = size.height;
        size_reason = std::string("most pictures are ") + size.orientation;
    }
    CheckSize(o.width, o.height, size_given, format);
    if (!o.quiet && !o.dry_run) NoteBadFits(o, files, headers);
    source.SetSize(o.width, o.height);

    SlideshowTiming timing;
    timing.fps = o.fps;
    for (std::size_t i = 0; i < count; ++i) {
        const Slide& slide = source.slide(i);
        timing.holds.push_back(FramesFor(slide.hold.value_or(o.hold), o.fps));
        if (i + 1 < count) timing.transitions.push_back(FramesFor(slide.duration.value_or(o.duration), o.fps));
    }
    std::vector<double> beats;
    if (o.beat_sync)
        beats = SyncToBeats(timing, FindOnsets(o.audio, 0), FramesFor(o.min_hold.value_or(1.0), o.fps));
    if (timing.total_frames() == 0)
        throw UsageError("--hold and --duration", "shorter than one frame at " + o.fps.text() + " fps");
    timing.fade_in = FramesFor(o.fade_in, o.fps);
    timing.fade_out = FramesFor(o.fade_out, o.fps);
    if (timing.fade_in + timing.fade_out > timing.total_frames())
        throw UsageError("--fade-in and --fade-out", "longer together than the slideshow (" +
                                                          std::to_string(timing.total_frames()) + " frames)");

    // The music is opened once here, so that a bad file is reported before
    // anything is painted (and by a dry run too).
    if (!o.audio.empty()) AudioSource(o.audio, 0, 0);
    if (o.dry_run) {
        TimelinePlan plan;
        plan.output = o.output;
        plan.description = format.description;
        plan.width = o.width;
        plan.height = o.height;
        for (std::size_t i = 0; i < count; ++i) {
            plan.pictures.push_back(source.Name(i));
            plan.captions.push_back(source.Caption(i));
        }
        plan.transitions = transitions;
        plan.timing = timing;
        plan.audio = o.audio;
        plan.beats = beats;
        std::fputs(TimelineReport(plan).c_str(), stdout);
        return 0;
    }

    if (format.container == Container::kGif && !o.quiet) NoteSlowGif(o, timing);
    ClearStaleTemporaries(std::filesystem::path(o.output).parent_path());
    AtomicFile output(o.output);
    SinkSettings settings;
    settings.path = TemporaryPath(output.path()).string();
    settings.name = o.output;
    settings.width = o.width;
    settings.height = o.height;
    settings.fps = o.fps;
    settings.quality = quality;
    settings.preset = o.preset;
    settings.total_frames = timing.total_frames();
    settings.audio.path = o.audio;
    settings.audio.fade = o.audio_fade.value_or(settings.audio.fade);
    settings.audio.loop = o.audio_loop;
    const std::unique_ptr<VideoSink> sink = OpenVideoSink(format, settings);

    SlideshowRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    request.timing = timing;
    request.background = o.background;
    if (o.pan_zoom) {
        int source_width = 0, source_height = 0;
        MotionSourceSize(o.width, o.height, source_width, source_height);
        for (std::size_t i = 0; i < count; ++i)
            request.motions.push_back(MotionFor(seed, i, source_width, source_height));
    }
    request.width = o.width;
    request.height = o.height;
    request.sink = sink.get();
    request.jobs = o.jobs;
    request.progress = !o.quiet;
    request.picture = [&](std::size_t i) { return source.Picture(i); };
    RenderSlideshow(request);
    output.Commit();

    if (!o.quiet)
        std::printf("wrote %s  (%s, %dx%d%s, %zu pictures, %lld frames at %s fps, %.2f s)\n", o.output.c_str(),
                    format.description, o.width, o.height,
                    size_reason.empty() ? "" : (" as " + size_reason).c_str(), count,
                    static_cast<long long>(timing.total_frames()), o.fps.text().c_str(),
                    SecondsAt(timing.total_frames(), o.fps));
    return 0;
}

}  // namespace morvex::render
