/*
 * Turns the slideshow's arguments into one SlideshowOptions and holds its help text. The shared
 * rules and the slideshow's own are joined into one table, whose actions write straight into the
 * options while the arguments are parsed and check each value by itself. Combinations are checked
 * only afterwards, so they do not depend on the order of the options. Pictures, playlists and the
 * paths read for "-" all land in one input list. A bad argument throws UsageError, a failed read
 * of the list RenderError.
 */
#include "tools/render/cli/slideshow_command_line.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "tools/render/cli/command_line.h"
#include "tools/render/common/caption_style.h"
#include "tools/render/common/option_values.h"
#include "tools/render/common/render_error.h"
#include "tools/render/compose/caption_template.h"
#include "tools/render/input/folder_listing.h"

namespace morvex::render {
namespace {

// A file name, refused when empty.
std::function<void(const std::string&)> FileName(const char* option, std::string& into)
{
    // The returned function keeps a reference to the target string and the bare option pointer, so
    // both must outlive the rule table. Here the target is a member of the options being filled
    // and the name a literal.
    return [option, &into](const std::string& value) {
        if (value.empty()) throw UsageError(option, "needs a file name");
        into = value;
    };
}

ClipAudio ParseClipAudio(const std::string& text)
{
    // The match is exact, so "Mix" is refused; the error repeats the text as it was given.
    if (text == "mix") return ClipAudio::kMix;
    if (text == "mute") return ClipAudio::kMute;
    throw UsageError("--clip-audio " + text, "mix or mute");
}

std::uint64_t ParseSeed(const std::string& text)
{
    // strtoull reports overflow only through errno and leaves it alone on success, so a value left
    // from an earlier call would make a good seed look too large.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // Each test catches what the others miss. An empty text leaves end on the terminator, like a
    // complete number. A leading minus is accepted by strtoull, which would turn -1 into 2^64 - 1.
    // A tail as in "12x" leaves end on the x. 18446744073709551616, one past the largest seed,
    // sets errno.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0)
        throw UsageError("--seed " + text, "the seed must be a whole number from 0 to 2^64 - 1");
    return value;
}

// Paths one a line; lines of nothing but spaces and tabs, a trailing
// carriage return and a byte-order mark before the first are dropped.
void ReadPictureList(std::FILE* input, std::vector<InputItem>& pictures)
{
    std::string line;
    // An int, not a char, so that a byte 0xFF in a path stays distinct from EOF.
    int c;
    bool first = true;
    // Ends the line gathered so far: cleans it, stores it if something is left, and empties the
    // buffer for the next. It runs at each newline and once more at the end of the input.
    auto finish = [&] {
        // The carriage return goes before the blank test below, which knows only spaces and tabs;
        // a blank line ending in CR LF would otherwise be stored as a picture named "\r".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Windows editors start UTF-8 files with a byte-order mark.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // Cleared even when the first line turns out blank, so a mark is removed only at the very
        // start of the input and the same bytes at the start of a later line stay part of the
        // path.
        first = false;
        // The test only decides whether the line counts; the path is stored untrimmed, so a file
        // name may begin or end with spaces. The false marks a picture, as opposed to a playlist.
        if (line.find_first_not_of(" \t") != std::string::npos) pictures.push_back({line, false});
        line.clear();
    };
    while ((c = std::fgetc(input)) != EOF) {
        if (c == '\n')
            finish();
        else
            line.push_back(static_cast<char>(c));
    }
    // The last line may lack its newline and would be lost without this call. When the input does
    // end in a newline the buffer is empty and nothing is added.
    finish();
    // fgetc returns EOF for a read error as well as for the end, so without this test a list cut
    // short by an error would pass for a complete one.
    if (std::ferror(input)) throw RenderError("standard input", "cannot read the list of pictures: " + ErrnoText(errno));
}

}  // namespace

// Works in three steps: parse, return early for the options that only print something, then check
// the combinations. The list input is read only when an operand is "-", and that happens during
// the parse, so a "-" beside --help is still read to its end.
SlideshowOptions ParseSlideshowCommandLine(int argc, char** argv, std::FILE* list_input)
{
    SlideshowOptions o;
    bool read_list = false;
    // Counts operands as typed, "-" as one. It differs from the size of the input list, which also
    // holds playlists and one entry for each path read from the list.
    std::size_t operands = 0;
    std::vector<OptionRule> rules = SharedOptionRules(o.shared);
    // Each rule gives the long name, the short letter or 0 for none, whether a value follows, and
    // the action that takes it. The actions refer to the local options, so the table must not be
    // used after this function returns. A new option needs an entry here, its text in
    // SlideshowHelpText and, if it depends on others, a check after the parse.
    const OptionRule own[] = {
        {"output", 'o', true, FileName("--output", o.output)},
        {"export-mlt", 0, true,
         [&](const std::string& v) {
             // Runs first so that an empty name gets the plain "needs a file name" error rather
             // than the one about the extension.
             FileName("--export-mlt", o.export_mlt)(v);
             // Takes the last four characters; a shorter name gives an empty extension and is
             // refused. The comparison below ignores case, so "show.MLT" passes.
             const std::string extension = v.size() >= 4 ? v.substr(v.size() - 4) : "";
             if (strcasecmp(extension.c_str(), ".mlt") != 0)
                 throw UsageError("--export-mlt " + v, "an MLT project's name ends in .mlt, as melt and editors know it");
         }},
        {"fps", 0, true, [&](const std::string& v) { o.fps = ParseFrameRate(v); }},
        {"fade-in", 0, true, TakeSeconds("--fade-in", o.fade_in)},
        {"fade-out", 0, true, TakeSeconds("--fade-out", o.fade_out)},
        {"sort", 0, true, [&](const std::string& v) { o.listing.order = ParseSortOrder(v); }},
        {"recursive", 'r', false, [&](const std::string&) { o.listing.recursive = true; }},
        {"playlist", 0, true,
         [&](const std::string& v) {
             if (v.empty()) throw UsageError("--playlist", "needs a file name");
             // The true marks a playlist. It goes into the same list as the pictures, so it keeps
             // its place among them.
             o.inputs.push_back({v, true});
         }},
        {"audio", 0, true,
         [&](const std::string& v) {
             if (v.empty()) throw UsageError("--audio", "needs a file name");
             // Appends, where most options replace their value: the songs are played in the order
             // given, and the count decides below whether a crossfade makes sense.
             o.audio.push_back(v);
         }},
        {"audio-fade", 0, true, TakeSeconds("--audio-fade", o.audio_fade)},
        {"audio-loop", 0, false, [&](const std::string&) { o.audio_loop = true; }},
        {"audio-crossfade", 0, true, TakeSeconds("--audio-crossfade", o.audio_crossfade)},
        {"audio-start", 0, true, TakeSeconds("--audio-start", o.audio_start)},
        {"fit-to-music", 0, false, [&](const std::string&) { o.fit_to_music = true; }},
        {"clip-audio", 0, true, [&](const std::string& v) { o.clip_audio = ParseClipAudio(v); }},
        {"clip-max", 0, true,
         [&](const std::string& v) {
             o.clip_max = ParseSeconds("--clip-max " + v, v);
             // Zero parses as a valid number of seconds, so it has to be refused here. Leaving the
             // option out is a different case: the value then stays unset, and the check for
             // --built-in below relies on that.
             if (*o.clip_max == 0) throw UsageError("--clip-max 0", "a clip plays for more than 0 s");
         }},
        {"seed", 0, true, [&](const std::string& v) { o.seed = ParseSeed(v); }},
        {"codec", 0, true, [&](const std::string& v) { o.codec = v; }},
        {"preset", 0, true, [&](const std::string& v) { o.preset = v; }},
        {"built-in", 0, false, [&](const std::string&) { o.built_in = true; }},
        {"dry-run", 0, false, [&](const std::string&) { o.dry_run = true; }},
        {"draft", 0, false, [&](const std::string&) { o.draft = true; }},
        {"caption", 0, true,
         [&](const std::string& v) {
             try {
                 // Built only to have the template checked and then discarded; the text itself is
                 // what gets stored. A mistake in it thus shows up as a bad command line naming
                 // --caption, before any picture is touched.
                 CaptionTemplate check(v);
             } catch (const RenderError& e) {
                 throw UsageError("--caption " + v, e.what());
             }
             o.caption = v;
         }},
        {"caption-style", 0, true,
         [&](const std::string& v) {
             const std::vector<std::string> keys = ApplyCaptionStyle(v, o.caption_style, "--caption-style");
             // The keys set by this use are added to those of earlier ones, so the list records
             // every key that was named and not just the final style values.
             o.caption_style_keys.insert(o.caption_style_keys.end(), keys.begin(), keys.end());
         }},
        {"date-format", 0, true,
         [&](const std::string& v) {
             if (v.empty()) throw UsageError("--date-format", "needs a format, as %Y-%m-%d");
             o.date_format = v;
         }},
        {"title", 0, true,
         [&](const std::string& v) {
             // An empty title means no title card in the --background check below, so an empty
             // text cannot be accepted as a title.
             if (v.empty()) throw UsageError("--title", "needs a text");
             o.title = v;
         }},
        {"pan-zoom", 0, false, [&](const std::string&) { o.pan_zoom = true; }},
        {"beat-sync", 0, false, [&](const std::string&) { o.beat_sync = true; }},
        {"min-hold", 0, true, TakeSeconds("--min-hold", o.min_hold)},
    };
    rules.insert(rules.end(), std::begin(own), std::end(own));
    // Called for each operand. A plain path is added as it stands; "-" is replaced on the spot by
    // the paths from the list. With c and d in the list, the operands a - b give a, c, d, b.
    const GivenOptions given = ParseCommandLine(argc, argv, rules, [&](const std::string& picture) {
        ++operands;
        if (picture != "-") {
            o.inputs.push_back({picture, false});
            return;
        }
        // The first read runs to the end of the input, so a second "-" would find nothing there
        // and silently add no pictures.
        if (read_list) throw UsageError("-", "the list of pictures can be read only once");
        read_list = true;
        ReadPictureList(list_input, o.inputs);
    });
    // Kept with the options because a value alone does not tell whether it was typed or is a
    // default; the checks below ask for "quality" and "background" by name for the same reason.
    o.given = given;
    // Leaves before every check, so --help works without pictures or an output file, and beside
    // options that contradict each other.
    if (o.shared.help || o.shared.version) return o;
    CheckSharedOptions(o.shared, given, operands);
    // The catalogue needs neither pictures nor an output, so this return comes after the shared
    // checks but before the slideshow's own.
    if (o.shared.list) return o;

    // Either target is enough. From here on an empty output means that a project alone is written,
    // which the next check builds on.
    if (o.output.empty() && o.export_mlt.empty())
        throw UsageError("", "no output file: give -o FILE or --export-mlt FILE (see --help)");
    // A project alone has no video to encode.
    if (o.output.empty())
        for (const char* option : {"quality", "codec", "preset"})
            if (given.count(option) != 0)
                throw UsageError(std::string("--") + option, "is for the video: give -o FILE");
    if (o.built_in && !o.inputs.empty()) throw UsageError("--built-in", "takes no pictures of its own");
    // The built-in pictures have no transparency and fill the video unless
    // contained: a background would change nothing, as in the previews.
    if (o.built_in && given.count("background") != 0 && !LeavesRoom(o.shared.fit) && o.title.empty())
        throw UsageError("--background", "only applies to given pictures with transparency, or with --fit contain");
    // Only an empty list is refused here, not a single entry, since one folder or one playlist can
    // stand for many pictures. An empty list on standard input also ends up here.
    if (!o.built_in && o.inputs.empty()) throw UsageError("", "a slideshow needs two or more pictures, 0 were given");
    // Either one alone still gives frames: with --hold 0 the show is all transitions, with
    // --duration 0 it is cuts between held pictures.
    if (o.shared.hold == 0 && o.shared.duration == 0)
        throw UsageError("--hold 0 --duration 0", "the slideshow would have no frames");
    // These checks wait until the whole line is parsed, so --audio-fade 3 may stand before the
    // --audio it belongs to.
    if (o.audio.empty() && o.audio_fade) throw UsageError("--audio-fade", "is for --audio");
    if (o.audio.empty() && o.audio_loop) throw UsageError("--audio-loop", "is for --audio");
    if (o.audio.empty() && o.beat_sync) throw UsageError("--beat-sync", "needs the music: give --audio FILE");
    if (o.audio.empty() && o.fit_to_music) throw UsageError("--fit-to-music", "needs the music: give --audio FILE");
    if (o.audio.empty() && o.audio_start) throw UsageError("--audio-start", "is for --audio");
    // Fewer than two covers no music at all as well, so the crossfade needs no check of its own
    // for a missing --audio.
    if (o.audio.size() < 2 && o.audio_crossfade)
        throw UsageError("--audio-crossfade", "is for two or more --audio files, played one after another");
    if (o.fit_to_music && o.audio_loop)
        throw UsageError("--audio-loop", "has nothing to play again: --fit-to-music ends the show with the music");
    // The shortest hold matters only where holds are altered to follow the music; with fixed holds
    // the option would have no effect, and it is refused rather than ignored.
    if (!o.beat_sync && !o.fit_to_music && o.min_hold)
        throw UsageError("--min-hold", "is for --beat-sync and --fit-to-music");
    if (o.built_in && o.clip_audio) throw UsageError("--clip-audio", "the built-in pictures have no video clips");
    if (o.built_in && o.clip_max) throw UsageError("--clip-max", "the built-in pictures have no video clips");
    // The draft settles the preset itself, so a given one is refused instead of being silently
    // overridden.
    if (o.draft && !o.preset.empty()) throw UsageError("--preset", "a draft is encoded at the fastest preset");
    // True only when "random" is the whole list. Beside other names, as in "random,crossfade", it
    // does not count as a use of the seed.
    const bool random_transitions = o.shared.transitions == std::vector<std::string>{"random"};
    // A seed is accepted as soon as one of its three uses is present: --seed 7 --sort random
    // passes with any transitions, while --seed 7 alone is refused because nothing would draw on
    // it.
    if (o.seed && !random_transitions && o.listing.order != SortOrder::kRandom && !o.pan_zoom)
        throw UsageError("--seed", "is for --transition random, --sort random and --pan-zoom");
    return o;
}

// The help is one text in two raw literals around the block on fitting and background. Defaults
// and limits in it are written by hand, not taken from SlideshowOptions, so a change to either
// must be made in both places.
std::string SlideshowHelpText()
{
    // Raw text is printed exactly as laid out here, without escapes, and a closing parenthesis
    // directly followed by a double quote would end it. The second literal starts with the -t
    // entry, so the inserted block must end with its own newline.
    return R"(Usage: morvex-render slideshow [options] PICTURE... -o FILE
       morvex-render slideshow [options] --built-in -o FILE

Makes one video of the pictures, in the order given, with the plug-in's
transitions between them. The video starts and ends on a held picture. A
PICTURE "-" reads paths from standard input, one a line; a PICTURE that is
a folder stands for the pictures in it (JPEG, PNG, BMP, TIFF, WebP, GIF,
HEIF, AVIF by their extension) and its video clips (MP4, MOV, MKV, WebM,
AVI, 3GP, MTS), in --sort order. A video clip plays for its length (or
--clip-max), fitted like a picture, with its sound; transitions into and
out of it show its first and its last frame.

Output (-o FILE), chosen by its extension
  .mp4   H.264, yuv420p, ready to stream (+faststart): browsers and phones
  .webm  VP9, yuv420p
  .mkv   FFV1, lossless RGB: every frame exactly as the plug-in painted it
  .gif   a palette for each picture, dithered (slow: about 0.5 s a
         picture at 1080p; a note says when it takes minutes)
  .webp  animated WebP
  The file appears only when complete; a failure or Ctrl-C leaves none.

Options
  -o, --output FILE    the video to write
      --export-mlt FILE.mlt
                       also (or, without -o, only) the show as an MLT
                       project, for melt and MLT's editors: the pictures
                       fitted as PNGs in FILE-pictures/, the plug-in's
                       transitions as its frei0r plug-ins (the same frames),
                       the tool's fades, captions, title, pan and zoom and
                       music as MLT's own
      --hold SECONDS   how long each picture is held (default 3)
      --duration SECONDS
                       how long each transition lasts (default 1)
      --fps N          frames per second, 1 to 240 (default 30): 25, 12.5,
                       29.97 or 30000/1001 (29.97, 23.976, 59.94: /1001 rates)
  -s, --size WxH|NAME  the video's size; 720p (1280x720), 1080p (1920x1080),
                       4k (3840x2160), vertical (1080x1920), square
                       (1080x1080) (default: 1920x1080, 1080x1920 or
                       1080x1080, as most pictures are landscape, portrait
                       or square; smaller only when every picture is)
)" + FitAndBackgroundHelp() + R"(  -t, --transition LIST
                       comma-separated indices, names or slugs, used in turn
                       (default: every transition in catalogue order), or
                       "random"; the tool's own "crossfade" (a dissolve) and
                       "fade-black" (through black) may stand in the list;
                       repeatable, the lists joined
      --fade-in SECONDS, --fade-out SECONDS
                       fade from the background at the start, and to it at
                       the end (default 0: none)
      --seed N         with --transition random, --sort random or
                       --pan-zoom: the same seed gives the same slideshow
                       (default: a new seed each run, printed)
      --pan-zoom       each picture drifts slowly, a 6 % zoom and a pan of
                       its own, through its transitions too
      --sort name|date|none|random
                       the order of a folder's pictures: name (default,
                       natural: 2 before 10), date (EXIF date taken, else
                       the file's time), none (as listed), random (--seed)
  -r, --recursive      folders: their subfolders' pictures too
      --playlist FILE  the pictures named in FILE, one a line, each with
                       optional fields: hold=SECONDS transition=NAME (to the
                       next picture) duration=SECONDS caption="TEXT"
                       caption-style=STYLE pan=X,Y,W,H:X,Y,W,H (the view
                       the picture moves from and the one it ends on, as
                       fractions of it) focus=X,Y (a point the view keeps
                       to); paths relative to FILE's folder; # starts a
                       comment line
      --quality N      .mp4: CRF 1-51 (default 20); .webm: CRF 0-63 (default
                       31); .webp: 1-100 (default 90); .mkv and .gif: none;
                       --codec hevc: CRF 0-51 (default 24), av1: 1-63 (32)
      --codec h264|hevc|av1
                       the video codec of .mp4 or .mkv (and av1 for .webm):
                       H.264 (libx264), HEVC (libx265, tagged hvc1 in
                       .mp4), AV1 (SVT-AV1); all yuv420p
      --preset NAME    encoder speed: ultrafast, superfast, veryfast, faster,
                       fast, medium (default), slow, slower, veryslow
      --audio FILE     music beside the video (MP3, AAC/M4A, Ogg, Opus, FLAC,
                       WAV: anything FFmpeg's libraries decode), as long as
                       the show: AAC in .mp4, Opus in .webm, FLAC in .mkv
                       (GIF and WebP carry no sound); repeatable: the songs
                       in order
      --audio-fade SECONDS
                       fade the music out over the show's last seconds
                       (default 2; 0: none)
      --audio-loop     play a track shorter than the show again (default:
                       silence after it)
      --audio-crossfade SECONDS
                       with two or more --audio files, played in order: each
                       fades into the next over this long (default 2; 0: one
                       after the other)
      --audio-start SECONDS
                       start the (first) song this far into it
      --fit-to-music   the pictures' holds scaled so that the show ends with
                       the music (no hold shorter than --min-hold)
      --beat-sync      with --audio: each transition starts on the music's
                       onset nearest to where it would start (libaubio)
      --min-hold SECONDS
                       with --beat-sync or --fit-to-music: the shortest hold
                       (default 1)
      --clip-max SECONDS
                       a video clip plays at most this long (default: all of
                       it; a playlist's hold= sets its own)
      --clip-audio mix|mute
                       the clips' own sound: mixed under the music, which is
                       turned down while a clip plays (default mix), or left
                       out
      --built-in       the tool's two built-in pictures, alternately, as many
                       as the transitions need to show each once
      --plugin PATH    the plug-in library (default: libmorvex.so.0 beside
                       this program, or in ../lib, or on the library path)
  -j, --jobs N         painting threads; 0: one per core (default)
  -q, --quiet          no progress bar and no summary
      --list           print the catalogue: index, frame limit, slug, name
      --caption TEMPLATE
                       a caption on every picture (a playlist's caption=
                       wins): text with {name} (file name without its
                       extension), {date} (EXIF date taken, else the file's
                       time), {index}, {count}; {{ and }} for braces
      --caption-style STYLE
                       key=value pairs, comma-separated: font=NAME
                       size=FRACTION (of the frame's height; default 1/18)
                       colour=COLOUR edge=outline|shadow|none edge-colour=
                       position=bottom|top|centre margin=FRACTION
      --date-format FORMAT
                       {date} as strftime writes it in the locale's
                       language (default %Y-%m-%d)
      --title TEXT     an opening card: TEXT on the background colour, held
                       and followed by a transition like a picture
      --draft          a quick look: 480 lines (854x480 for full HD), the
                       encoder's fastest preset, pan and zoom resampled
                       bilinearly from the fitted picture
      --dry-run        print the plan (each picture's start, hold and
                       transition, the size, the totals) and write nothing
  -h, --help           this text
  -V, --version        the tool's version

Timing: a hold lasts round(hold x fps) frames and a transition n =
round(duration x fps) frames. Output frame k = 0 ... n-1 of a transition
shows the plug-in's frame a of b, b = min(n, 31) and a = floor(k x b / n).

-t, --hold, --duration, -s, --fit, --background, --quality, --plugin, -j,
-q, --list, -h and -V are the previews' options too, with the same values
and the same errors.

Errors print one line naming the file or option and the reason; the exit
status is 1 (2 for a bad command line).
)";
}

}  // namespace morvex::render
