/*
 * Checks the show's options against its slides and stops with an error when something the user
 * gave would have no effect or cannot be carried into an MLT project. A problem with a
 * command-line option is a UsageError naming the option, while one in a slide's own fields is a
 * RenderError naming where the slide came from. The options and slides are only read, and the
 * first check that fails throws, so the order of the checks decides which message is seen. The
 * last function throws nothing itself and only prints a note about the music's fade.
 */
#include "tools/render/slideshow/option_effects.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/caption_template.h"
#include "tools/render/input/video_clip.h"

namespace morvex::render {
namespace {

// Looks at whether the option was given, not at its value, so an option set to its own default
// still counts. Names are stored without the leading dashes.
bool Given(const SlideshowOptions& o, const char* option) { return o.given.count(option) != 0; }

// A clip is told by its name, as the folders list them.
bool IsClip(const Slide& s) { return IsVideoClip(s.path); }

// Every slide but the show's last (those a transition follows) has `field`.
bool EveryGapHas(const std::vector<Slide>& slides, const std::function<bool(const Slide&)>& field)
{
    // The size test comes first because all_of is true of an empty range: a one-slide show would
    // otherwise be told that every transition has its own field. Of three slides the first two are
    // looked at.
    return slides.size() >= 2 && std::all_of(slides.begin(), slides.end() - 1, field);
}

// Whether the caption of some picture may show a date: a template that
// cannot be read counts as one (its own error is reported when the
// captions are set up).
bool SomeCaptionHasDate(const SlideshowOptions& o, const std::vector<Slide>& slides)
{
    const auto has_date = [](const std::string& text) {
        if (text.empty()) return false;
        try {
            return CaptionTemplate(text).uses_date();
        } catch (const RenderError&) {
            return true;
        }
    };
    // A slide's own caption replaces --caption even when it is empty, so a show whose lines all
    // say caption= with no text shows no date, whatever --caption holds.
    if (o.built_in) return has_date(o.caption);
    return std::any_of(slides.begin(), slides.end(),
                       [&](const Slide& s) { return has_date(s.caption ? *s.caption : o.caption); });
}

}  // namespace

void RefuseIdleOptions(const SlideshowOptions& o, const std::vector<Slide>& slides)
{
    const bool some_folder = std::any_of(slides.begin(), slides.end(), [](const Slide& s) { return s.listed; });
    for (const char* option : {"sort", "recursive"})
        if (Given(o, option) && !some_folder)
            throw UsageError(std::string("--") + option, "is for folders, and no folder is among the pictures");
    if (Given(o, "date-format") && !SomeCaptionHasDate(o, slides))
        throw UsageError("--date-format", "no caption shows {date}");
    // A width of 0 means no --size was given.
    if (Given(o, "fit") && o.built_in && o.shared.width == 0)
        throw UsageError("--fit", "the built-in pictures are the video's size; give --size to fit them to another");

    // A title card takes the command line's hold, transition and length.
    if (!o.built_in && o.title.empty()) {
        // A clip plays for its length, not --hold.
        if (Given(o, "hold") &&
            std::all_of(slides.begin(), slides.end(), [](const Slide& s) { return s.hold.has_value() || IsClip(s); }))
            throw UsageError("--hold", std::any_of(slides.begin(), slides.end(), IsClip)
                                           ? "every picture is a video clip or its playlist line gives its own hold="
                                           : "every picture's playlist line gives its own hold=");
        // One gap without its own duration= is enough to keep --duration in use; a duration= on
        // the last slide does not count here.
        if (Given(o, "duration") && EveryGapHas(slides, [](const Slide& s) { return s.duration.has_value(); }))
            throw UsageError("--duration", "every transition's playlist line gives its own duration=");
        if (Given(o, "transition") && EveryGapHas(slides, [](const Slide& s) { return s.transition.has_value(); }))
            throw UsageError("--transition", "every transition's playlist line gives its own transition=");
    }
    // Clips do not move.
    if (o.pan_zoom && !o.built_in && o.title.empty() &&
        std::all_of(slides.begin(), slides.end(), [](const Slide& s) { return s.framing.pans() || IsClip(s); }))
        throw UsageError("--pan-zoom", std::any_of(slides.begin(), slides.end(), IsClip)
                                           ? "every picture is a video clip or its playlist line gives its own pan="
                                           : "every picture's playlist line gives its own pan=");
    for (const Slide& s : slides)
        if (IsClip(s) && s.framing.framed())
            throw RenderError(s.origin, std::string(s.framing.pans() ? "pan=" : "focus=") +
                                            ": a video clip is shown whole, fitted as --fit says");
    // The any_of keeps a show without clips out of this error, since the all_of after it would be
    // true of such a show.
    if (Given(o, "clip-max") && std::any_of(slides.begin(), slides.end(), IsClip) &&
        std::all_of(slides.begin(), slides.end(), [](const Slide& s) { return !IsClip(s) || s.hold.has_value(); }))
        throw UsageError("--clip-max", "every video clip's playlist line gives its own hold=");
    // An empty caption= counts as the line's own here, because it too keeps --caption off that
    // picture.
    if (Given(o, "caption") && !o.built_in &&
        std::all_of(slides.begin(), slides.end(), [](const Slide& s) { return s.caption.has_value(); }))
        throw UsageError("--caption", "every picture's playlist line gives its own caption=");

    // Captions' style: for captions, and the title card's font, colour
    // and edge.
    const bool some_caption = o.built_in ? !o.caption.empty()
                                         : std::any_of(slides.begin(), slides.end(), [&](const Slide& s) {
                                               // Here the text counts, not its presence: an empty
                                               // caption= leaves the picture without a caption even
                                               // when --caption is set.
                                               return s.caption ? !s.caption->empty() : !o.caption.empty();
                                           });
    // One caption anywhere makes every style key acceptable; the keys are looked at singly only
    // when the title card is all there is to style.
    if (Given(o, "caption-style") && !some_caption) {
        if (o.title.empty()) throw UsageError("--caption-style", "there is no caption or title to style");
        for (const char* key : {"size", "position", "margin"})
            if (std::find(o.caption_style_keys.begin(), o.caption_style_keys.end(), key) != o.caption_style_keys.end())
                throw UsageError(std::string("--caption-style ") + key + "=",
                                 "is for captions; the title card's text has its own size and place");
    }
    for (const Slide& s : slides)
        if (s.caption_style && (s.caption ? s.caption->empty() : o.caption.empty()))
            throw RenderError(s.origin, "caption-style=: the picture has no caption");

    // The fields of a line that stands for the show's last picture alone.
    if (!slides.empty()) {
        const Slide& last = slides.back();
        // Slides from one playlist line share an origin. If the last two do, the line's
        // transition= and duration= still serve the gap between them and are allowed. The size
        // test first keeps size() - 2 from wrapping below zero.
        const bool alone = slides.size() < 2 || slides[slides.size() - 2].origin != last.origin;
        if (!last.origin.empty() && alone)
            for (const auto& [given, field] : {std::pair{last.transition.has_value(), "transition="},
                                               std::pair{last.duration.has_value(), "duration="}})
                if (given) throw RenderError(last.origin, std::string(field) + ": the show's last picture has no transition after it");
    }
}

void RefuseWhatAnMltProjectCannotHold(const SlideshowOptions& o, const std::vector<Slide>& slides)
{
    if (o.export_mlt.empty()) return;
    for (const Slide& s : slides) {
        // A slide that no playlist line gave has an empty origin, so its path names it in the
        // error.
        const std::string& where = s.origin.empty() ? s.path : s.origin;
        if (IsClip(s)) throw RenderError(where, "--export-mlt: an MLT project of the show holds pictures, not video clips");
        if (s.framing.framed())
            throw RenderError(where, std::string(s.framing.pans() ? "pan=" : "focus=") +
                                         ": --export-mlt moves pictures only as --pan-zoom draws them");
    }
    // MltExport takes only the first song, so any further ones would be dropped without a word.
    if (o.audio.size() > 1) throw UsageError("--audio", "--export-mlt: an MLT project of the show holds one song");
    // The timeline's music track enters the song at frame 0 and MltMusic has no field for an
    // offset.
    if (Given(o, "audio-start")) throw UsageError("--audio-start", "--export-mlt: an MLT project plays the song from its start");
    // With -o as well, --draft and --caption-style still act on the video, so they are refused
    // only when the project is the sole output.
    if (!o.output.empty()) return;
    if (o.draft) throw UsageError("--draft", "is for the video (-o); an MLT project is made at the show's size");
    if (Given(o, "caption-style"))
        throw UsageError("--caption-style", "is for the video (-o); an MLT project sets captions in MLT's own style");
}

void NoteValuesCutToFit(const SlideshowOptions& o, const SlideshowTiming& timing)
{
    if (o.shared.quiet) return;
    // The comparison is strict: for a show of 250 frames at 25 frames a second, 10 s, --audio-fade
    // 12 gets the note and --audio-fade 10 does not. A default fade longer than the show is not
    // mentioned, as audio_fade is then unset.
    const double show = SecondsAt(timing.total_frames(), timing.fps);
    if (o.audio_fade && *o.audio_fade > show)
        std::fprintf(stderr, "morvex-render: note: --audio-fade %g: the show lasts %.2f s; the music fades out over all of it\n",
                     *o.audio_fade, show);
}

}  // namespace morvex::render
