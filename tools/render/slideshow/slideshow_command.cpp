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
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/cli/render_error.h"
#include "tools/render/output/container_format.h"
#include "tools/render/output/gif_video_sink.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_pipeline.h"
#include "tools/render/slideshow/transition_plan.h"
#include "tools/render/slideshow/video_size.h"
#include "tools/render/output/video_sink.h"

#ifndef MORVEX_VERSION
#define MORVEX_VERSION "unknown"
#endif

namespace morvex::render {
namespace {

const ContainerFormat& FormatFor(const SlideshowOptions& o)
{
    const ContainerFormat* format = ContainerForPath(o.output);
    if (format == nullptr)
        throw UsageError(o.output, "unknown video type: the name must end in " + ContainerExtensions());
    return *format;
}

int QualityFor(const SlideshowOptions& o, const ContainerFormat& format)
{
    if (!o.quality) return format.quality_default;
    if (!format.has_quality)
        throw UsageError("--quality", std::string(format.extension) + " has no quality setting (" +
                                          format.quality_meaning + ")");
    // CRF 0 makes lossless H.264 (High 4:4:4 Predictive), which browsers
    // and phones do not play: .mp4 is the format for them.
    if (format.container == Container::kMp4 && *o.quality == 0)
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
void NoteBadFits(const SlideshowOptions& o, const std::vector<PictureHeader>& headers)
{
    constexpr std::size_t kShown = 5;
    std::size_t noted = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::string note = FitNote(headers[i], o.width, o.height, o.fit == Fit::kContain);
        if (note.empty()) continue;
        if (++noted <= kShown)
            std::fprintf(stderr, "morvex-render: note: %s (%dx%d in %dx%d): %s\n", o.pictures[i].c_str(),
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
    const std::int64_t per_transition = std::min<std::int64_t>(timing.transition_frames, NPI_MAX_FRAMES);
    const std::int64_t pictures =
        (timing.hold_frames > 0 ? timing.pictures : 0) + (timing.pictures - 1) * per_transition;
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
    const ContainerFormat& format = FormatFor(o);
    const int quality = QualityFor(o, format);
    const std::vector<PictureHeader> headers = ReadHeaders(o.pictures);

    const PluginLibrary plugin(PluginPath(o.plugin, default_plugin));

    const std::size_t count = o.built_in ? BuiltInGaps(o, plugin) + 1 : o.pictures.size();
    std::uint64_t seed = 0;
    if (o.transitions == "random") {
        seed = o.seed ? *o.seed : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
        if (!o.seed && !o.quiet) std::fprintf(stderr, "morvex-render: random transitions, --seed %llu\n",
                                             static_cast<unsigned long long>(seed));
    }
    const std::vector<const ListedTransition*> transitions =
        PlanTransitions(plugin.catalogue(), o.transitions, count - 1, seed);

    // The built-in pictures keep their own size.
    const bool size_given = o.width != 0;
    std::string size_reason;  // why the size is what it is, when the pictures chose it
    if (!size_given && o.built_in) {
        o.width = kDefaultWidth;
        o.height = kDefaultHeight;
    } else if (!size_given) {
        const VideoSize size = DefaultVideoSize(headers);
        o.width = size.width;
        o.height = size.height;
        size_reason = std::string("most pictures are ") + size.orientation;
    }
    CheckSize(o.width, o.height, size_given, format);
    if (!o.quiet) NoteBadFits(o, headers);

    SlideshowTiming timing;
    timing.pictures = static_cast<int>(count);
    timing.fps = o.fps;
    timing.hold_frames = FramesFor(o.hold, o.fps);
    timing.transition_frames = FramesFor(o.duration, o.fps);
    if (timing.total_frames() == 0)
        throw UsageError("--hold and --duration", "shorter than one frame at " + std::to_string(o.fps) + " fps");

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
    const std::unique_ptr<VideoSink> sink = OpenVideoSink(format, settings);

    SlideshowRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    request.timing = timing;
    request.width = o.width;
    request.height = o.height;
    request.sink = sink.get();
    request.jobs = o.jobs;
    request.progress = !o.quiet;
    request.picture = [&](std::size_t i) -> PackedPicture {
        PackedPicture picture;
        if (o.built_in)
            picture = i % 2 == 0 ? DefaultScene() : DefaultPattern();
        else
            picture = ReadPicture(o.pictures[i], o.background);
        if (picture.width() == o.width && picture.height() == o.height) return picture;
        return FitPicture(picture, o.width, o.height, o.fit, o.background);
    };
    RenderSlideshow(request);
    output.Commit();

    if (!o.quiet)
        std::printf("wrote %s  (%s, %dx%d%s, %zu pictures, %lld frames at %d fps, %.2f s)\n", o.output.c_str(),
                    format.description, o.width, o.height,
                    size_reason.empty() ? "" : (" as " + size_reason).c_str(), count,
                    static_cast<long long>(timing.total_frames()),
                    o.fps, static_cast<double>(timing.total_frames()) / o.fps);
    return 0;
}

}  // namespace morvex::render
