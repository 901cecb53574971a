#include "tools/render/slideshow/slideshow_plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/frame_size.h"
#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/audio_source.h"
#include "tools/render/input/default_pictures.h"
#include "tools/render/input/music_onsets.h"
#include "tools/render/output/audio_track.h"
#include "tools/render/output/video_codec.h"
#include "tools/render/slideshow/beat_sync.h"
#include "tools/render/slideshow/option_effects.h"
#include "tools/render/terminal/progress_bar.h"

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
    const std::optional<int>& quality = o.shared.quality;
    if (!quality) return format.quality_default;
    if (!format.has_quality)
        throw UsageError("--quality", std::string(format.extension) + " has no quality setting (" +
                                          format.quality_meaning + ")");
    // CRF 0 makes lossless H.264 (High 4:4:4 Predictive), which browsers
    // and phones do not play: .mp4 is the format for them.
    if (format.container == Container::kMp4 && std::string(format.encoder) == "libx264" && *quality == 0)
        throw UsageError("--quality 0", "lossless H.264 plays in few browsers and phones; write .mkv for a lossless "
                                        "video, or take .mp4 at 1 to 51");
    if (*quality < format.quality_min || *quality > format.quality_max)
        throw UsageError("--quality " + std::to_string(*quality),
                         std::string("for ") + format.extension + ": " + format.quality_meaning);
    return *quality;
}

// The seed of the show's random choices, drawn (and said) when not given;
// 0 when the show makes none.
std::uint64_t SeedFor(const SlideshowOptions& o)
{
    const bool random_transitions = o.shared.transitions == std::vector<std::string>{"random"};
    const bool random_order = o.listing.order == SortOrder::kRandom;
    if (!random_transitions && !random_order && !o.pan_zoom) return 0;
    if (o.seed) return *o.seed;
    const std::uint64_t seed = std::uint64_t{std::random_device{}()} << 32 | std::random_device{}();
    std::string what;
    for (const auto& [used, name] : {std::pair{random_transitions, "transitions"}, std::pair{random_order, "order"},
                                     std::pair{o.pan_zoom, "motion"}})
        if (used) what += (what.empty() ? "" : ", ") + std::string(name);
    if (!o.shared.quiet)
        std::fprintf(stderr, "morvex-render: random %s, --seed %llu\n", what.c_str(), static_cast<unsigned long long>(seed));
    return seed;
}

// Every picture the inputs stand for, checked readable before anything is
// written, so that a missing file is reported at once, not after minutes of
// encoding.
std::vector<Slide> ListSlides(const SlideshowOptions& o, std::uint64_t seed)
{
    ListSettings listing = o.listing;
    listing.seed = seed;
    std::vector<Slide> slides = ExpandInputs(o.inputs, listing);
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

// Every picture decoded before anything is painted or written (shrunk on
// load, nothing kept: CheckPicture), so that a missing, unsupported,
// truncated or broken file stops the show at once, not after minutes of
// encoding, named with its playlist line when it has one. `seconds`: what
// the check took.
std::vector<PictureHeader> CheckPictures(const std::vector<Slide>& slides, bool progress, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<PictureHeader> headers;
    headers.reserve(slides.size());
    {
        ProgressBar bar(static_cast<std::int64_t>(slides.size()), "pictures checked", progress);
        for (const Slide& slide : slides) {
            try {
                headers.push_back(CheckPicture(slide.path));
            } catch (const RenderError& e) {
                if (slide.origin.empty()) throw;
                throw RenderError(slide.origin, e.what());
            }
            bar.Advance(1);
        }
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return headers;
}

// The show's slides: the pictures, or the built-in ones alternately, as
// many as the transitions need to show each once; the title card first.
std::vector<Slide> WithCards(const SlideshowOptions& o, const PluginLibrary& plugin, std::vector<Slide> slides)
{
    if (o.built_in) {
        const std::vector<std::string>& list = o.shared.transitions;
        const bool every = list.empty() || list == std::vector<std::string>{"random"};
        slides.resize((every ? plugin.catalogue().size() : list.size()) + 1);
        for (std::size_t i = 0; i < slides.size(); ++i)
            slides[i].kind = i % 2 == 0 ? Slide::Kind::kScene : Slide::Kind::kPattern;
    }
    if (!o.title.empty()) {
        Slide title;
        title.kind = Slide::Kind::kTitle;
        title.text = o.title;
        slides.insert(slides.begin(), title);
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

// A draft's size: the video's scaled to 480 lines (its shorter side), each
// side even; a smaller one as it is.
void DraftSize(int& width, int& height)
{
    constexpr int kDraftLines = 480;
    const int shorter = std::min(width, height);
    if (shorter <= kDraftLines) return;
    const double scale = static_cast<double>(kDraftLines) / shorter;
    const auto even = [&](int side) { return std::max(2, 2 * static_cast<int>(std::lround(side * scale / 2))); };
    width = even(width);
    height = even(height);
}

// One line for each picture the video's size fits badly, the first few.
void NoteBadFits(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    constexpr std::size_t kShown = 5;
    std::size_t noted = 0, i = 0;
    for (std::size_t k = 0; k < plan.source->size(); ++k) {
        const Slide& slide = plan.source->slide(k);
        if (slide.kind != Slide::Kind::kFile) continue;
        const PictureHeader& header = plan.headers[i++];
        // A framed picture shows the views its playlist line asks for.
        if (slide.framing.framed()) continue;
        const std::string note = FitNote(header, plan.width, plan.height, o.shared.fit);
        if (note.empty()) continue;
        if (++noted <= kShown)
            std::fprintf(stderr, "morvex-render: note: %s (%dx%d in %dx%d): %s\n", slide.path.c_str(), header.width,
                         header.height, plan.width, plan.height, note.c_str());
    }
    if (noted > kShown) std::fprintf(stderr, "morvex-render: note: %zu more pictures like these\n", noted - kShown);
}

// Holds and transitions in frames, from each slide's own or the options',
// moved onto the music's onsets with --beat-sync.
SlideshowTiming TimingFor(const SlideshowOptions& o, const SlideSource& source, std::vector<double>& beats)
{
    SlideshowTiming timing;
    timing.fps = o.fps;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Slide& slide = source.slide(i);
        timing.holds.push_back(FramesFor(slide.hold.value_or(o.shared.hold), o.fps));
        if (i + 1 < source.size())
            timing.transitions.push_back(FramesFor(slide.duration.value_or(o.shared.duration), o.fps));
    }
    if (o.beat_sync) beats = SyncToBeats(timing, FindOnsets(o.audio, 0), FramesFor(o.min_hold.value_or(1.0), o.fps));
    if (timing.total_frames() == 0)
        throw UsageError("--hold and --duration", "shorter than one frame at " + o.fps.text() + " fps");
    timing.fade_in = FramesFor(o.fade_in, o.fps);
    timing.fade_out = FramesFor(o.fade_out, o.fps);
    if (timing.fade_in + timing.fade_out > timing.total_frames())
        throw UsageError("--fade-in and --fade-out", "longer together than the slideshow (" +
                                                          std::to_string(timing.total_frames()) + " frames)");
    return timing;
}

}  // namespace

SlideshowPlan PlanSlideshow(const SlideshowOptions& o, const std::string& default_plugin)
{
    SlideshowPlan plan;
    plan.format = FormatFor(o);
    plan.quality = QualityFor(o, plan.format);
    plan.preset = o.draft && plan.format.encoder != nullptr && IsYuvEncoder(plan.format.encoder) ? "ultrafast" : o.preset;
    if (!o.audio.empty() && AudioCodecFor(plan.format.container) == nullptr)
        throw UsageError("--audio", std::string(plan.format.extension) + " carries no sound (.mp4, .webm or .mkv do)");
    plan.seed = SeedFor(o);
    std::vector<Slide> slides = o.built_in ? std::vector<Slide>{} : ListSlides(o, plan.seed);
    RefuseIdleOptions(o, slides);
    for (const Slide& slide : slides) plan.files.push_back(slide.path);
    plan.headers = CheckPictures(slides, !o.shared.quiet, plan.check_seconds);

    plan.plugin = std::make_unique<PluginLibrary>(PluginPath(o.shared.plugin, default_plugin));
    slides = WithCards(o, *plan.plugin, std::move(slides));
    plan.transitions = PlanTransitions(plan.plugin->catalogue(), o.shared.transitions, o.shared.transitions_text,
                                       slides.size() - 1, plan.seed);
    ApplyListedTransitions(slides, *plan.plugin, plan.transitions);
    plan.source = std::make_unique<SlideSource>(
        std::move(slides), SlideLook{o.shared.fit, o.shared.background, o.caption, o.caption_style, o.date_format, o.pan_zoom});

    // The built-in pictures (and a title alone) keep their own size.
    const bool size_given = o.shared.width != 0;
    if (size_given) {
        plan.width = o.shared.width;
        plan.height = o.shared.height;
    } else if (plan.headers.empty()) {
        plan.width = kDefaultWidth;
        plan.height = kDefaultHeight;
    } else {
        const FrameSize size = DefaultFrameSize(plan.headers);
        plan.width = size.width;
        plan.height = size.height;
        plan.size_reason = std::string("most pictures are ") + size.orientation;
    }
    if (o.draft) DraftSize(plan.width, plan.height);
    CheckSize(plan.width, plan.height, size_given, plan.format);
    if (!o.shared.quiet && !o.dry_run) NoteBadFits(o, plan);
    plan.source->SetSize(plan.width, plan.height, plan.headers);
    if (!o.shared.quiet) plan.source->NoteCutText();

    plan.timing = TimingFor(o, *plan.source, plan.beats);
    NoteValuesCutToFit(o, plan.timing);
    // The music is opened once here, so that a bad file is reported before
    // anything is painted (and by a dry run too).
    if (!o.audio.empty()) AudioSource(o.audio, 0, 0);
    return plan;
}

}  // namespace morvex::render
