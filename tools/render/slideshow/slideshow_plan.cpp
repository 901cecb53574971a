#include "tools/render/slideshow/slideshow_plan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "tools/render/slideshow/fit_to_music.h"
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
// load, nothing kept: CheckPicture) and every clip checked whole
// (video_clip.h), so that a missing, unsupported, truncated or broken file
// stops the show at once, not after minutes of encoding, named with its
// playlist line when it has one. `clips`: each slide's clip header, or
// none for a picture. `seconds`: what the check took.
std::vector<PictureHeader> CheckPictures(const std::vector<Slide>& slides, bool progress,
                                         std::vector<std::optional<ClipHeader>>& clips, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<PictureHeader> headers;
    headers.reserve(slides.size());
    {
        ProgressBar bar(static_cast<std::int64_t>(slides.size()), "pictures checked", progress);
        for (const Slide& slide : slides) {
            try {
                if (IsVideoClip(slide.path)) {
                    clips.push_back(ReadClipHeader(slide.path));
                    headers.push_back({clips.back()->width, clips.back()->height});
                } else {
                    clips.emplace_back();
                    headers.push_back(CheckPicture(slide.path));
                }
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

void Note(const SlideshowOptions& o, const std::string& text)
{
    if (!o.shared.quiet) std::fprintf(stderr, "morvex-render: note: %s\n", text.c_str());
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// How long clip `slide` plays: its length, or its playlist line's hold
// (cut to its length, with a note), or --clip-max when shorter.
double ClipRun(const SlideshowOptions& o, const Slide& slide, const ClipHeader& clip)
{
    if (slide.hold) {
        if (*slide.hold <= clip.length) return *slide.hold;
        Note(o, slide.origin + ": hold=" + Seconds(*slide.hold) + ": " + slide.path + " lasts " + Seconds(clip.length) +
                    " s: it plays that long");
        return clip.length;
    }
    return o.clip_max ? std::min(*o.clip_max, clip.length) : clip.length;
}

// The refusals and notes of the clips' options, once the clips are known.
void CheckClipOptions(const SlideshowOptions& o, const SlideshowPlan& plan)
{
    const bool any = std::any_of(plan.clips.begin(), plan.clips.end(), [](const auto& c) { return c.has_value(); });
    const bool sound =
        std::any_of(plan.clips.begin(), plan.clips.end(), [](const auto& c) { return c.has_value() && c->has_sound; });
    if (!any && o.clip_max) throw UsageError("--clip-max", "the show has no video clips");
    if (!any && o.clip_audio) throw UsageError("--clip-audio", "the show has no video clips");
    if (o.clip_audio && !sound) throw UsageError("--clip-audio", "none of the show's video clips has sound");
    const bool carries = AudioCodecFor(plan.format.container) != nullptr;
    if (o.clip_audio && !carries)
        throw UsageError("--clip-audio", std::string(plan.format.extension) + " carries no sound (.mp4, .webm or .mkv do)");
    if (sound && !carries)
        Note(o, std::string(plan.format.extension) + " carries no sound: the video clips' sound is left out");
}

// The songs, each opened so that a bad file is reported before anything
// is painted (and by a dry run too), and the music's length where the
// show needs it: several songs, a start point into the first, the show
// fitted to it. The crossfade is cut to half the shorter song of each
// pair, with a note.
struct Music {
    std::vector<double> lengths;  // where measured
    double crossfade = 0;
    double seconds = 0;  // the music's, where measured
};

Music PlanMusic(const SlideshowOptions& o)
{
    Music music;
    for (const std::string& song : o.audio) AudioSource(song, 0, 0);
    const bool measured = o.audio.size() > 1 || o.audio_start || o.fit_to_music;
    if (!measured) return music;
    for (const std::string& song : o.audio) {
        music.lengths.push_back(SoundLength(song));
        if (music.lengths.back() == 0) throw RenderError(song, "holds no sound");
    }
    const double start = o.audio_start.value_or(0);
    if (start >= music.lengths[0])
        throw UsageError("--audio-start " + Seconds(start), o.audio[0] + " lasts " + Seconds(music.lengths[0]) + " s");
    if (o.audio.size() > 1) {
        music.crossfade = o.audio_crossfade.value_or(2.0);
        double longest = music.crossfade;
        for (std::size_t i = 0; i + 1 < o.audio.size(); ++i) {
            const double first = i == 0 ? music.lengths[0] - start : music.lengths[i];
            longest = std::min(longest, std::min(first, music.lengths[i + 1]) / 2);
        }
        if (longest < music.crossfade) {
            Note(o, "--audio-crossfade " + Seconds(music.crossfade) + ": longer than half a song; " + Seconds(longest) +
                        " s used");
            music.crossfade = longest;
        }
    }
    music.seconds = -start - music.crossfade * static_cast<double>(o.audio.size() - 1);
    for (const double length : music.lengths) music.seconds += length;
    return music;
}

// The onsets of the music as the show plays it: each song's, where the
// song plays (the first's from the start point on). A looped list's
// repeats are not searched.
std::vector<double> MusicOnsets(const SlideshowOptions& o, const Music& music)
{
    if (o.audio.size() == 1 && !o.audio_start) return FindOnsets(o.audio[0], 0);
    std::vector<double> onsets;
    double song_start = -o.audio_start.value_or(0);
    for (std::size_t i = 0; i < o.audio.size(); ++i) {
        for (const double t : FindOnsets(o.audio[i], 0))
            if (song_start + t >= 0) onsets.push_back(song_start + t);
        song_start += music.lengths[i] - music.crossfade;
    }
    std::sort(onsets.begin(), onsets.end());
    return onsets;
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
        if (slide.kind != Slide::Kind::kFile && slide.kind != Slide::Kind::kClip) continue;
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

// Holds and transitions in frames, from each slide's own or the options'
// (a clip's hold: its run), scaled to the music with --fit-to-music and
// moved onto the music's onsets with --beat-sync.
SlideshowTiming TimingFor(const SlideshowOptions& o, const SlideshowPlan& plan, const Music& music,
                          std::vector<double>& beats)
{
    const SlideSource& source = *plan.source;
    SlideshowTiming timing;
    timing.fps = o.fps;
    std::vector<bool> clips;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Slide& slide = source.slide(i);
        const std::optional<ClipHeader>& clip = plan.clips[i];
        clips.push_back(clip.has_value());
        // A clip plays at least a frame.
        timing.holds.push_back(clip ? std::max<std::int64_t>(1, FramesFor(ClipRun(o, slide, *clip), o.fps))
                                    : FramesFor(slide.hold.value_or(o.shared.hold), o.fps));
        if (i + 1 < source.size())
            timing.transitions.push_back(FramesFor(slide.duration.value_or(o.shared.duration), o.fps));
    }
    const std::int64_t least_hold = FramesFor(o.min_hold.value_or(1.0), o.fps);
    const std::int64_t music_frames = FramesFor(music.seconds, o.fps);
    std::int64_t fitted = o.fit_to_music ? FitToMusic(timing, clips, music_frames, least_hold) : 0;
    if (o.beat_sync) {
        // A clip's run may end early on a beat, never past the clip.
        std::vector<std::int64_t> longest;
        for (std::size_t i = 0; i < clips.size(); ++i) longest.push_back(clips[i] ? timing.holds[i] : 0);
        beats = SyncToBeats(timing, MusicOnsets(o, music), least_hold, longest);
        // The beats moved the show's end: the last hold ends it with the
        // music again.
        if (o.fit_to_music) fitted = EndAt(timing, music_frames, least_hold);
    }
    if (fitted > music_frames)
        Note(o, "--fit-to-music: the music lasts " + Seconds(music.seconds) + " s, the show at least " +
                    Seconds(SecondsAt(fitted, o.fps)) + " s (--min-hold " + Seconds(SecondsAt(least_hold, o.fps)) +
                    "): the show runs on after it");
    if (timing.total_frames() == 0)
        throw UsageError("--hold and --duration", "shorter than one frame at " + o.fps.text() + " fps");
    timing.fade_in = FramesFor(o.fade_in, o.fps);
    timing.fade_out = FramesFor(o.fade_out, o.fps);
    if (timing.fade_in + timing.fade_out > timing.total_frames())
        throw UsageError("--fade-in and --fade-out", "longer together than the slideshow (" +
                                                          std::to_string(timing.total_frames()) + " frames)");
    return timing;
}

// The show's sound: the songs, and each clip's own sound where it plays
// (unless muted, or the container carries none).
SoundtrackSettings SoundFor(const SlideshowOptions& o, const SlideshowPlan& plan, const Music& music)
{
    SoundtrackSettings sound;
    if (AudioCodecFor(plan.format.container) == nullptr) return sound;
    sound.songs = o.audio;
    sound.lengths = music.lengths;
    sound.start = o.audio_start.value_or(0);
    sound.crossfade = music.crossfade;
    sound.loop = o.audio_loop;
    if (o.clip_audio.value_or(ClipAudio::kMix) == ClipAudio::kMute) return sound;
    for (std::size_t i = 0; i < plan.clips.size(); ++i) {
        const std::optional<ClipHeader>& clip = plan.clips[i];
        if (!clip || !clip->has_sound) continue;
        const int slide = static_cast<int>(i);
        sound.clips.push_back({plan.source->slide(i).path, SecondsAt(plan.timing.HoldStart(slide), o.fps),
                               SecondsAt(plan.timing.holds[i], o.fps), clip->sound_offset});
    }
    // A looped song list needs the songs' lengths to know how often.
    if (sound.loop && sound.lengths.empty() && !sound.clips.empty())
        for (const std::string& song : sound.songs) sound.lengths.push_back(SoundLength(song));
    return sound;
}

}  // namespace

SlideshowPlan PlanSlideshow(const SlideshowOptions& o, const std::string& default_plugin)
{
    SlideshowPlan plan;
    plan.video = !o.output.empty();
    if (plan.video) {
        plan.format = FormatFor(o);
        plan.quality = QualityFor(o, plan.format);
        plan.preset = o.draft && plan.format.encoder != nullptr && IsYuvEncoder(plan.format.encoder) ? "ultrafast" : o.preset;
        if (!o.audio.empty() && AudioCodecFor(plan.format.container) == nullptr)
            throw UsageError("--audio", std::string(plan.format.extension) + " carries no sound (.mp4, .webm or .mkv do)");
    }
    plan.seed = SeedFor(o);
    std::vector<Slide> slides = o.built_in ? std::vector<Slide>{} : ListSlides(o, plan.seed);
    RefuseIdleOptions(o, slides);
    RefuseWhatAnMltProjectCannotHold(o, slides);
    for (const Slide& slide : slides) plan.files.push_back(slide.path);
    plan.headers = CheckPictures(slides, !o.shared.quiet, plan.clips, plan.check_seconds);
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (plan.clips[i]) slides[i].kind = Slide::Kind::kClip;
    CheckClipOptions(o, plan);

    plan.plugin = std::make_unique<PluginLibrary>(PluginPath(o.shared.plugin, default_plugin));
    slides = WithCards(o, *plan.plugin, std::move(slides));
    // The files' clips in their slides' places; the cards are no clips.
    std::vector<std::optional<ClipHeader>> file_clips = std::move(plan.clips);
    plan.clips.assign(slides.size(), std::nullopt);
    const std::size_t first_file = o.title.empty() ? 0 : 1;
    for (std::size_t i = 0; i < file_clips.size(); ++i) plan.clips[first_file + i] = file_clips[i];
    plan.transitions = PlanTransitions(plan.plugin->catalogue(), o.shared.transitions, o.shared.transitions_text,
                                       slides.size() - 1, plan.seed);
    ApplyListedTransitions(slides, *plan.plugin, plan.transitions);
    plan.source = std::make_unique<SlideSource>(
        std::move(slides),
        SlideLook{o.shared.fit, o.shared.background, o.caption, o.caption_style, o.date_format, o.pan_zoom, o.fps});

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
    if (plan.video)
        CheckSize(plan.width, plan.height, size_given, plan.format);
    else
        CheckPictureSize(plan.width, plan.height, "--size " + std::to_string(plan.width) + "x" + std::to_string(plan.height));
    if (!o.shared.quiet && !o.dry_run) NoteBadFits(o, plan);
    plan.source->SetSize(plan.width, plan.height, plan.headers);
    if (!o.shared.quiet) plan.source->NoteCutText();

    const Music music = PlanMusic(o);
    plan.music_seconds = music.seconds;
    plan.timing = TimingFor(o, plan, music, plan.beats);
    NoteValuesCutToFit(o, plan.timing);
    plan.soundtrack = SoundFor(o, plan, music);
    return plan;
}

}  // namespace morvex::render
