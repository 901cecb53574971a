/*
 * Turns the command line of the slideshow into a SlideshowOptions, and holds the help text that
 * describes it. Control runs in two passes: a getopt_long scan that converts each value as it
 * meets it, through the small parsers above it, and then a set of checks on options that depend on
 * one another. Pictures and playlists collect in one list in the order given, while a
 * single-valued option given twice keeps its last value. Anything refused leaves as an exception,
 * so a caller gets a whole set of options or none.
 */
#include "tools/render/slideshow/slideshow_options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "tools/render/common/option_values.h"
#include "tools/render/compose/caption_template.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// Bounds both forms of --fps. The error text in ParseFrameRate and the help text spell out 240
// themselves, so a change here must be made there too.
constexpr int kMaxFps = 240;

// Codes for the options without a short letter. They start at 1000 to stay clear of what else
// getopt_long returns: the letters, '?', and the 1 that stands for a picture.
enum LongOnly {
    kHold = 1000,
    kDuration,
    kFps,
    kFit,
    kBackground,
    kSeed,
    kQuality,
    kPlugin,
    kBuiltIn,
    kVersion,
    kFadeIn,
    kFadeOut,
    kSort,
    kPlaylist,
    kAudio,
    kAudioFade,
    kAudioLoop,
    kCodec,
    kPreset,
    kDryRun,
    kCaption,
    kDateFormat,
    kTitle,
    kPanZoom,
    kBeatSync,
    kMinHold,
};

// With a null flag, getopt_long returns a row's last column, so a row with a letter shares the
// case of its short form. GNU getopt also takes any unambiguous beginning of a name: --dur works
// as --duration, but --fade is refused because --fade-in and --fade-out both match. A new row can
// therefore make an abbreviation ambiguous that worked before. The row of zeros ends the table and
// must stay last.
const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"hold", required_argument, nullptr, kHold},
    {"duration", required_argument, nullptr, kDuration},
    {"fps", required_argument, nullptr, kFps},
    {"size", required_argument, nullptr, 's'},
    {"fit", required_argument, nullptr, kFit},
    {"background", required_argument, nullptr, kBackground},
    {"transition", required_argument, nullptr, 't'},
    {"fade-in", required_argument, nullptr, kFadeIn},
    {"sort", required_argument, nullptr, kSort},
    {"audio", required_argument, nullptr, kAudio},
    {"audio-fade", required_argument, nullptr, kAudioFade},
    {"audio-loop", no_argument, nullptr, kAudioLoop},
    {"recursive", no_argument, nullptr, 'r'},
    {"playlist", required_argument, nullptr, kPlaylist},
    {"fade-out", required_argument, nullptr, kFadeOut},
    {"seed", required_argument, nullptr, kSeed},
    {"quality", required_argument, nullptr, kQuality},
    {"codec", required_argument, nullptr, kCodec},
    {"preset", required_argument, nullptr, kPreset},
    {"plugin", required_argument, nullptr, kPlugin},
    {"built-in", no_argument, nullptr, kBuiltIn},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"caption", required_argument, nullptr, kCaption},
    {"date-format", required_argument, nullptr, kDateFormat},
    {"title", required_argument, nullptr, kTitle},
    {"pan-zoom", no_argument, nullptr, kPanZoom},
    {"beat-sync", no_argument, nullptr, kBeatSync},
    {"min-hold", required_argument, nullptr, kMinHold},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// --hold 5 and the like.
double Seconds(const std::string& option, const std::string& text)
{
    return ParseSeconds(option + " " + text, text);
}

std::uint64_t ParseSeed(const std::string& text)
{
    // strtoull reports a number past 2^64 - 1 through errno alone, and success does not reset
    // errno, so an older error would otherwise be taken for an overflow. Trailing text such as
    // "12x" shows as `end` stopping short of the terminator.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0)
        throw UsageError("--seed " + text, "the seed must be a whole number from 0 to 2^64 - 1");
    return value;
}

// Paths one a line; lines of nothing but spaces and tabs, and a trailing
// carriage return, are dropped.
void ReadPictureList(std::FILE* input, std::vector<InputItem>& pictures)
{
    std::string line;
    int c;
    // Closes the line gathered so far. The blank test only decides whether the line is kept: a
    // path with spaces at its start or end is stored with them. The `false` marks a plain path,
    // where --playlist stores true.
    auto finish = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) pictures.push_back({line, false});
        line.clear();
    };
    // `c` is an int so that EOF stays distinct from the byte 0xFF, which a file name may hold.
    while ((c = std::fgetc(input)) != EOF) {
        if (c == '\n')
            finish();
        else
            line.push_back(static_cast<char>(c));
    }
    // The last line may lack its newline. After a final newline `line` is empty and this adds
    // nothing.
    finish();
    if (std::ferror(input)) throw RenderError("standard input", "cannot read the list of pictures: " + ErrnoText(errno));
}

}  // namespace

// Names are matched exactly, case included, and set both numbers at once. Other text goes on to
// ParseSize.
void ParseVideoSize(const std::string& text, int& width, int& height)
{
    struct Named {
        const char* name;
        int width, height;
    };
    constexpr Named kNamed[] = {{"720p", 1280, 720},   {"1080p", 1920, 1080},    {"4k", 3840, 2160},
                                {"vertical", 1080, 1920}, {"square", 1080, 1080}};
    for (const Named& n : kNamed)
        if (text == n.name) {
            width = n.width;
            height = n.height;
            return;
        }
    // Catches misspelt names, so that the error can list the valid ones: "1080P" stops here for
    // its P, while "1280x720" has only digits and an x and goes on to ParseSize.
    if (text.find_first_not_of("0123456789xX") != std::string::npos)
        throw UsageError("--size " + text, "not a size: WxH, or 720p, 1080p, 4k, vertical or square");
    ParseSize("--size", text, width, height);
}

// Takes a fraction or a decimal and returns a ratio of whole numbers, so that no rounding of the
// rate builds up over a long show. A fraction is passed on as written: 60/2 stays 60 over 2. A
// decimal becomes either a /1001 rate or its exact value in lowest terms: 12.5 gives 125/10, then
// 25/2.
FrameRate ParseFrameRate(const std::string& text)
{
    const auto bad = [&] {
        return UsageError("--fps " + text, "the frame rate must be 1 to 240, as 30, 29.97 or 30000/1001");
    };
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        const std::string num = text.substr(0, slash), den = text.substr(slash + 1);
        // At most nine digits: 999999999 still fits an int, so neither stol nor the casts below
        // can overflow. Signs and spaces, which stol would take, are refused.
        const auto whole = [](const std::string& s) {
            return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!whole(num) || !whole(den)) throw bad();
        const long n = std::stol(num), d = std::stol(den);
        // Compares products instead of dividing, so the limits of 1 and 240 hold exactly:
        // 30000/1001 passes as 30000 >= 1001 and 30000 <= 240240. The test for d == 0 is needed
        // for 0/0, which the other two would let through.
        if (d == 0 || n < d || n > kMaxFps * d) throw bad();
        return {static_cast<int>(n), static_cast<int>(d)};
    }
    // Leaves only digits with at most one point between them. strtod alone would also take signs,
    // exponents, hexadecimal and "inf", and would stop quietly at a second point.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text.front() == '.' || text.back() == '.')
        throw bad();
    const double value = std::strtod(text.c_str(), nullptr);
    if (value < 1 || value > kMaxFps) throw bad();
    // The broadcast rates written as their usual decimals.
    for (const int rate : {24, 30, 60, 120})
        if (std::fabs(value - rate * 1000.0 / 1001) < 0.006) return {rate * 1000, 1001};
    // Otherwise the decimal exactly: at most three places.
    const std::size_t dot = text.find('.');
    // This limit comes after the /1001 rates, so it binds only the other decimals. The tolerance
    // of 0.006 above lets 23.98 as well as 23.976 mean 24000/1001 (23.97602...), yet leaves 24
    // itself alone, which is 0.024 away.
    const std::size_t places = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (places > 3) throw bad();
    int den = 1;
    for (std::size_t i = 0; i < places; ++i) den *= 10;
    // Rounds because the product may fall just beside the whole number it stands for. With three
    // places at most, `den` is at most 1000 and `num` at most 240000, well within an int.
    const int num = static_cast<int>(std::llround(value * den));
    const int common = std::gcd(num, den);
    return {num / common, den / common};
}

// Values are checked one by one during the scan and against each other only after it, so options
// may come in any order. `list_input` is read only when a picture is given as "-", to its end, and
// is not closed here.
SlideshowOptions ParseSlideshowOptions(int argc, char** argv, std::FILE* list_input)
{
    SlideshowOptions o;
    bool read_list = false;
    // Remembers that --background was given at all. The colour alone cannot tell, since someone
    // may type the default.
    bool background_given = false;
    optind = 0;  // a fresh scan (glibc), in case getopt ran before
    // Keeps getopt from printing messages of its own; errors are thrown from the switch instead.
    opterr = 0;
    int c;
    // The leading "-" in the option string makes getopt hand over each plain argument as code 1 at
    // its place, instead of moving them all to the end. That keeps pictures, "-" and --playlist in
    // the order typed.
    while ((c = getopt_long(argc, argv, "-o:s:t:j:qhr", kLongOptions, nullptr)) != -1) {
        const std::string value = optarg != nullptr ? optarg : "";
        switch (c) {
        case 1:  // a picture, in order among the options
            if (value == "-") {
                // The first "-" has read the stream to its end, so a second would find nothing to
                // add.
                if (read_list) throw UsageError("-", "the list of pictures can be read only once");
                read_list = true;
                ReadPictureList(list_input, o.inputs);
            } else {
                o.inputs.push_back({value, false});
            }
            break;
        case 'o':
            if (value.empty()) throw UsageError("--output", "needs a file name");
            o.output = value;
            break;
        case kHold: o.hold = Seconds("--hold", value); break;
        case kDuration: o.duration = Seconds("--duration", value); break;
        case kFps: o.fps = ParseFrameRate(value); break;
        case kAudio:
            if (value.empty()) throw UsageError("--audio", "needs a file name");
            o.audio = value;
            break;
        case kAudioFade: o.audio_fade = Seconds("--audio-fade", value); break;
        case kAudioLoop: o.audio_loop = true; break;
        case kSort: o.listing.order = ParseSortOrder(value); break;
        case 'r': o.listing.recursive = true; break;
        case kPlaylist:
            if (value.empty()) throw UsageError("--playlist", "needs a file name");
            // Goes into the same list as the pictures, so a playlist between two of them keeps its
            // place; `true` tells it from a picture's path.
            o.inputs.push_back({value, true});
            break;
        case kFadeIn: o.fade_in = Seconds("--fade-in", value); break;
        case kFadeOut: o.fade_out = Seconds("--fade-out", value); break;
        case 's': ParseVideoSize(value, o.width, o.height); break;
        case kCodec: o.codec = value; break;
        case kPreset: o.preset = value; break;
        case kFit:
            if (value == "cover")
                o.fit = Fit::kCover;
            else if (value == "contain")
                o.fit = Fit::kContain;
            else if (value == "blur")
                o.fit = Fit::kContain;
            else
                throw UsageError("--fit " + value, "unknown fit (cover, contain or blur)");
            // Set on every --fit, not just for blur, so that in "--fit blur --fit cover" the later
            // one also clears the blur. Blur is otherwise plain contain, and the checks below
            // treat it so.
            o.blur_fill = value == "blur";
            break;
        case kBackground:
            o.background = ParseColour(value, "--background");
            background_given = true;
            break;
        case 't':
            // Only an empty list is refused at this point. The text is kept as typed, and the
            // check of --seed below compares it whole with "random".
            if (value.empty()) throw UsageError("--transition ''", "names no transition");
            o.transitions = value;
            break;
        case kSeed: o.seed = ParseSeed(value); break;
        case kQuality:
            // The output file and --codec may still follow, so the range here is the widest that
            // the help text gives for any format: from 0, the lowest CRF, to 100 for .webp. A
            // value too high for one format, such as 60 for .mp4, passes this check.
            o.quality = static_cast<int>(ParseNumber("--quality", value, 0, 100, "the quality must be a whole number"));
            break;
        case kPlugin: o.plugin = value; break;
        case kBuiltIn: o.built_in = true; break;
        case 'j': o.jobs = static_cast<unsigned>(ParseNumber("--jobs", value, 0, 1024, "the thread count must be 0 (automatic) to 1024")); break;
        case 'q': o.quiet = true; break;
        case kDryRun: o.dry_run = true; break;
        case kPanZoom: o.pan_zoom = true; break;
        case kBeatSync: o.beat_sync = true; break;
        case kMinHold: o.min_hold = Seconds("--min-hold", value); break;
        case kCaption:
            try {
                // Built only for the exception its constructor throws on a bad template; the
                // object is dropped and the text kept. Rethrowing as UsageError makes it a
                // command-line error that names the option.
                CaptionTemplate check(value);
            } catch (const RenderError& e) {
                throw UsageError("--caption " + value, e.what());
            }
            o.caption = value;
            break;
        case kDateFormat:
            if (value.empty()) throw UsageError("--date-format", "needs a format, as %Y-%m-%d");
            o.date_format = value;
            break;
        case kTitle:
            if (value.empty()) throw UsageError("--title", "needs a text");
            o.title = value;
            break;
        case 'h': o.help = true; break;
        case kVersion: o.version = true; break;
        case ':': throw UsageError(argv[optind - 1], "needs a value (see --help)");
        default: {
            const std::string bad = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
            throw UsageError(bad, "unknown option (see --help)");
        }
        }
    }
    // After "--", everything is a picture.
    for (int i = optind; i < argc; ++i) o.inputs.push_back({argv[i], false});
    // Returns before the checks below, so --help works without -o or pictures. A bad value met
    // during the scan has already thrown by now, even with --help beside it.
    if (o.help || o.version) return o;

    if (o.output.empty()) throw UsageError("", "no output file: give -o FILE (see --help)");
    if (o.built_in && !o.inputs.empty()) throw UsageError("--built-in", "takes no pictures of its own");
    // The built-in pictures have no transparency and fill the video unless
    // contained: a background would change nothing, as in the previews.
    if (o.built_in && background_given && o.fit != Fit::kContain && o.title.empty())
        throw UsageError("--background", "only applies to given pictures with transparency, or with --fit contain");
    // Only an empty list can be refused here. A single entry may be a folder or a playlist that
    // stands for many pictures, so it passes.
    if (!o.built_in && o.inputs.empty()) throw UsageError("", "a slideshow needs two or more pictures, 0 were given");
    // Either may be zero by itself; only both together leave nothing to show.
    if (o.hold == 0 && o.duration == 0) throw UsageError("--hold 0 --duration 0", "the slideshow would have no frames");
    // Tests whether the option was given, not its value: --audio-fade 0 without --audio is refused
    // as well.
    if (o.audio.empty() && o.audio_fade) throw UsageError("--audio-fade", "is for --audio");
    if (o.audio.empty() && o.audio_loop) throw UsageError("--audio-loop", "is for --audio");
    if (o.audio.empty() && o.beat_sync) throw UsageError("--beat-sync", "needs the music: give --audio FILE");
    if (!o.beat_sync && o.min_hold) throw UsageError("--min-hold", "is for --beat-sync");
    // One use of chance is enough: "--seed 7 --sort random" passes with any transitions. The word
    // "random" must be the whole of --transition; inside a list it does not count here.
    if (o.seed && o.transitions != "random" && o.listing.order != SortOrder::kRandom && !o.pan_zoom)
        throw UsageError("--seed", "is for --transition random, --sort random and --pan-zoom");
    return o;
}

std::string SlideshowHelpText()
{
    // Nothing ties this text to the code: an option added to kLongOptions, or a changed default or
    // limit, must be written here by hand. The literal ends at the first closing parenthesis
    // followed directly by a double quote, so no entry may contain that pair. As an example of the
    // timing at its end, a 2 s transition at 30 fps has n = 60 and b = 31: output frame 2 shows a
    // = floor(62 / 60) = 1, and the last, k = 59, shows a = floor(1829 / 60) = 30.
    return R"(Usage: morvex-render slideshow [options] PICTURE... -o FILE
       morvex-render slideshow [options] --built-in -o FILE

Makes one video of the pictures, in the order given, with the plug-in's
transitions between them. The video starts and ends on a held picture. A
PICTURE "-" reads paths from standard input, one a line; a PICTURE that is
a folder stands for the pictures in it (JPEG, PNG, BMP, TIFF, WebP, GIF,
HEIF, AVIF by their extension), in --sort order.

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
      --fit cover|contain|blur
                       cover (default): each picture scaled to cover the
                       size, centred, the overflow cropped; contain: scaled
                       to fit inside, on the background; blur: contained,
                       on a blurred, dimmed copy of itself that covers
      --background COLOR
                       around contained pictures and under transparency:
                       black (default), white, grey, #RRGGBB, #RGB, R,G,B
  -t, --transition LIST
                       comma-separated indices, names or slugs, used in turn
                       (default: every transition in catalogue order), or
                       "random"; the tool's own "crossfade" (a dissolve) and
                       "fade-black" (through black) may stand in the list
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
                       next picture) duration=SECONDS caption="TEXT"; paths
                       relative to FILE's folder; # starts a comment line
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
                       (GIF and WebP carry no sound)
      --audio-fade SECONDS
                       fade the music out over the show's last seconds
                       (default 2; 0: none)
      --audio-loop     play a track shorter than the show again (default:
                       silence after it)
      --beat-sync      with --audio: each transition starts on the music's
                       onset nearest to where it would start (libaubio)
      --min-hold SECONDS
                       with --beat-sync: the shortest hold (default 1)
      --built-in       the tool's two built-in pictures, alternately, as many
                       as the transitions need to show each once
      --plugin PATH    the plug-in library (default: libmorvex.so beside
                       this program, or in ../lib, or on the library path)
  -j, --jobs N         painting threads; 0: one per core (default)
  -q, --quiet          no progress bar and no summary
      --caption TEMPLATE
                       a caption on every picture (a playlist's caption=
                       wins): text with {name} (file name without its
                       extension), {date} (EXIF date taken, else the file's
                       time), {index}, {count}; {{ and }} for braces
      --date-format FORMAT
                       {date} as strftime writes it (default %Y-%m-%d)
      --title TEXT     an opening card: TEXT on the background colour, held
                       and followed by a transition like a picture
      --dry-run        print the plan (each picture's start, hold and
                       transition, the size, the totals) and write nothing
  -h, --help           this text
      --version        the tool's version

Timing: a hold lasts round(hold x fps) frames and a transition n =
round(duration x fps) frames. Output frame k = 0 ... n-1 of a transition
shows the plug-in's frame a of b, b = min(n, 31) and a = floor(k x b / n).

Errors print one line naming the file or option and the reason; the exit
status is 1 (2 for a bad command line).
)";
}

}  // namespace morvex::render
