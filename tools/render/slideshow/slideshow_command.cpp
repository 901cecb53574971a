/*
 * Runs the slideshow command from arguments to finished video. It settles the container format,
 * quality and readable inputs first, then loads the plug-in, plans the transitions, fixes the size
 * and the timing, and only then opens the output. RenderSlideshow pulls pictures through a
 * callback and is given the sink to write to; the output is committed after it returns. Bad
 * options and failed reads leave as exceptions, so later steps can rely on the earlier checks.
 */
#include "tools/render/slideshow/slideshow_command.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "tools/render/atomic_output.h"
#include "tools/render/default_pictures.h"
#include "tools/render/picture_input.h"
#include "tools/render/plugin_library.h"
#include "tools/render/render_error.h"
#include "tools/render/slideshow/container_format.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_pipeline.h"
#include "tools/render/slideshow/transition_plan.h"
#include "tools/render/slideshow/video_sink.h"

#ifndef MORVEX_VERSION
#define MORVEX_VERSION "unknown"
#endif

namespace morvex::render {
namespace {

// The default size: the first picture's, shrunk to fit within full HD.
constexpr int kDefaultMaxWidth = 1920;
constexpr int kDefaultMaxHeight = 1080;

// The extension of the output name alone picks the container; the reference returned is never to a
// null entry, because an unknown name throws.
const ContainerFormat& FormatFor(const SlideshowOptions& o)
{
    const ContainerFormat* format = ContainerForPath(o.output);
    if (format == nullptr)
        throw UsageError(o.output, "unknown video type: the name must end in " + ContainerExtensions());
    return *format;
}

// The format's own default is taken without a range check. A value given by the user is refused,
// not clamped, when the format has no such setting or the value is outside its limits.
int QualityFor(const SlideshowOptions& o, const ContainerFormat& format)
{
    if (!o.quality) return format.quality_default;
    if (!format.has_quality)
        throw UsageError("--quality", std::string(format.extension) + " has no quality setting (" +
                                          format.quality_meaning + ")");
    if (*o.quality < format.quality_min || *o.quality > format.quality_max)
        throw UsageError("--quality " + std::to_string(*o.quality),
                         std::string("for ") + format.extension + ": " + format.quality_meaning);
    return *o.quality;
}

void CheckSize(int width, int height, bool given, const ContainerFormat& format)
{
    const std::string what = std::to_string(width) + "x" + std::to_string(height);
    // A max_pixels of 0 means no separate area limit, so the square of max_side is used: a side of
    // 4096 allows 16777216 pixels. The product is formed in long, since int could overflow.
    const long max_pixels =
        format.max_pixels != 0 ? format.max_pixels : static_cast<long>(format.max_side) * format.max_side;
    if (width > format.max_side || height > format.max_side || static_cast<long>(width) * height > max_pixels)
        throw UsageError("--size " + what, std::string("too large for ") + format.description + " (at most " +
                                               std::to_string(format.max_side) + " a side" +
                                               (format.max_pixels != 0 ? ", " + std::to_string(max_pixels) + " pixels" : "") +
                                               ")");
    // Only a size the user gave can be odd here; a derived one has already been rounded down to
    // even by the caller.
    if (format.even_size && given && (width % 2 != 0 || height % 2 != 0))
        throw UsageError("--size " + what, std::string(format.description) + " needs an even width and height");
    CheckPictureSize(width, height, "--size " + what);
}

// Checked before anything is written, so that a missing file is reported
// at once, not after minutes of encoding.
void CheckReadable(const std::vector<std::string>& pictures)
{
    // An early test only: a file can still fail later when its contents are read.
    for (const std::string& path : pictures)
        if (access(path.c_str(), R_OK) != 0) throw RenderError(path, "cannot open: " + ErrnoText(errno));
}

std::size_t BuiltInGaps(const SlideshowOptions& o, const PluginLibrary& plugin)
{
    // With no list, or with random, there is one gap per transition in the catalogue. Otherwise
    // the names are counted by their commas: "a,b,c" has two and gives three gaps.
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
    CheckReadable(o.pictures);

    std::string plugin_path = o.plugin.empty() ? default_plugin : o.plugin;
    // A name given on the command line is a file, not a library to search for.
    if (!o.plugin.empty() && plugin_path.find('/') == std::string::npos) plugin_path = "./" + plugin_path;
    const PluginLibrary plugin(plugin_path);

    // A gap lies between two pictures, so three transitions need four built-in ones; the same
    // relation gives count - 1 gaps to the planner below.
    const std::size_t count = o.built_in ? BuiltInGaps(o, plugin) + 1 : o.pictures.size();
    std::uint64_t seed = 0;
    if (o.transitions == "random") {
        // Two draws of 32 bits fill the 64-bit seed. A seed picked here is printed, unless quiet,
        // so that the user can repeat the run by passing it back.
        seed = o.seed ? *o.seed : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
        if (!o.seed && !o.quiet) std::fprintf(stderr, "morvex-render: random transitions, --seed %llu\n",
                                             static_cast<unsigned long long>(seed));
    }
    const std::vector<const ListedTransition*> transitions =
        PlanTransitions(plugin.catalogue(), o.transitions, count - 1, seed);

    // The first picture is read here when its size is the video's.
    std::optional<PackedPicture> first;
    // Must be remembered before o.width is filled in below, because a width of 0 is the sign that
    // no size was given.
    const bool size_given = o.width != 0;
    if (!size_given) {
        int width = kDefaultWidth, height = kDefaultHeight;
        if (!o.built_in) {
            first = ReadPicture(o.pictures[0], o.background);
            width = first->width();
            height = first->height();
            if (width > kDefaultMaxWidth || height > kDefaultMaxHeight)
                FitInside(width, height, kDefaultMaxWidth, kDefaultMaxHeight, width, height);
        }
        // Clearing the lowest bit rounds down to even, so 1081 becomes 1080; the floor of 2
        // catches a side of 1, which would become 0. The result is stored in the options, so
        // everything after this reads one final size whether given or derived.
        o.width = std::max(2, width & ~1);
        o.height = std::max(2, height & ~1);
    }
    CheckSize(o.width, o.height, size_given, format);

    SlideshowTiming timing;
    timing.pictures = static_cast<int>(count);
    timing.fps = o.fps;
    timing.hold_frames = FramesFor(o.hold, o.fps);
    timing.transition_frames = FramesFor(o.duration, o.fps);
    // Hold and duration can each round to no frames at a low rate; this stops an empty video
    // before the output is opened.
    if (timing.total_frames() == 0)
        throw UsageError("--hold and --duration", "shorter than one frame at " + std::to_string(o.fps) + " fps");

    // The sink writes to a temporary path, and Commit is reached only when rendering has returned
    // normally. Declared before the sink, this object also outlives it.
    AtomicFile output(o.output);
    SinkSettings settings;
    settings.path = TemporaryPath(output.path()).string();
    settings.name = o.output;
    settings.width = o.width;
    settings.height = o.height;
    settings.fps = o.fps;
    settings.quality = quality;
    settings.final_frames = timing.FinalFrames(NPI_MAX_FRAMES);
    const std::unique_ptr<VideoSink> sink = OpenVideoSink(format, settings);

    // The request borrows the plug-in and the sink by pointer and the callback captures locals by
    // reference, so it is valid only inside this function.
    SlideshowRequest request;
    request.plugin = &plugin;
    request.transitions = transitions;
    request.timing = timing;
    request.width = o.width;
    request.height = o.height;
    request.sink = sink.get();
    request.jobs = o.jobs;
    request.progress = !o.quiet;
    // Built-in pictures alternate, even ones the scene and odd ones the pattern. Picture 0 may
    // have been read already to find the size; it is moved out, not copied, so it can be fetched
    // only once. The others are read on request, which avoids loading the whole show up front.
    request.picture = [&](std::size_t i) -> PackedPicture {
        PackedPicture picture;
        if (o.built_in)
            picture = i % 2 == 0 ? DefaultScene() : DefaultPattern();
        else if (i == 0 && first)
            picture = std::move(*first);
        else
            picture = ReadPicture(o.pictures[i], o.background);
        // A picture already at the video's size skips the fitting; a first picture whose size was
        // shrunk or made even does not.
        if (picture.width() == o.width && picture.height() == o.height) return picture;
        return FitPicture(picture, o.width, o.height, o.fit, o.background);
    };
    RenderSlideshow(request);
    output.Commit();

    // The length shown comes from the frame count, not from the options: 250 frames at 25 fps
    // print as 10.00 s, whatever the rounding of hold and duration did.
    if (!o.quiet)
        std::printf("wrote %s  (%s, %dx%d, %zu pictures, %lld frames at %d fps, %.2f s)\n", o.output.c_str(),
                    format.description, o.width, o.height, count, static_cast<long long>(timing.total_frames()),
                    o.fps, static_cast<double>(timing.total_frames()) / o.fps);
    return 0;
}

}  // namespace morvex::render
