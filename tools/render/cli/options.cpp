/*
 * Turns an argument list into an Options value with getopt_long and a fixed option table.
 * ParseOptions first converts and stores each value as it is met, refusing a bad one at once, and
 * checks combinations only when the whole line is known. The codes met are kept in a set, because
 * a stored value cannot tell an option given with its default from one left out. Bad input leaves
 * as UsageError, so the caller gets a complete Options or none.
 */
#include "tools/render/cli/options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "morvex/npi.h"
#include "tools/render/common/option_values.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// Reads the whole text as one number between `lo` and `hi`, both included. `option` serves the
// message only.
double ParseSeconds(const std::string& option, const std::string& text, double lo, double hi)
{
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An empty text needs its own test: strtod gives 0 with `end` on the terminator, which would
    // pass where `lo` is 0. The range is written as a negated "inside" so that NaN, which compares
    // false, is refused too.
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= lo && value <= hi))
        throw UsageError(option + " " + text, "seconds from " + std::to_string(lo).substr(0, 4) + " to " +
                                                  std::to_string(static_cast<int>(hi)));
    return value;
}

// Bytes, with an optional K, M, G or T (powers of 1024; "B" and "iB" may
// follow).
std::uint64_t ParseBytes(const std::string& text)
{
    const std::string error = "a number of bytes, with K, M, G or T if wanted (e.g. 4G)";
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // What follows the number is the unit: "GiB" for "4GiB", empty for a plain count.
    std::string unit = end;
    // `end` still at the start means there was no number at all. The negated comparison refuses
    // zero, negatives and NaN together.
    if (text.empty() || end == text.c_str() || errno != 0 || !(value > 0)) throw UsageError("--memory " + text, error);
    // "iB" has to be tried before "B": taking "B" off "GiB" first would leave "Gi", which is no
    // known unit. A lone "B" is kept by the size test and accepted below as plain bytes.
    for (const char* tail : {"iB", "B"})
        if (unit.size() > 1 && unit.size() >= std::string(tail).size() &&
            unit.compare(unit.size() - std::string(tail).size(), std::string::npos, tail) == 0) {
            unit.erase(unit.size() - std::string(tail).size());
            break;
        }
    double scale = 1;
    if (unit == "K" || unit == "k")
        scale = 1024.0;
    else if (unit == "M" || unit == "m")
        scale = 1024.0 * 1024;
    else if (unit == "G" || unit == "g")
        scale = 1024.0 * 1024 * 1024;
    else if (unit == "T" || unit == "t")
        scale = 1024.0 * 1024 * 1024 * 1024;
    else if (!unit.empty() && unit != "B")
        throw UsageError("--memory " + text, error);
    // "1.5G" gives 1.5 * 1073741824 = 1610612736 bytes. The fraction is scaled before the cast, so
    // it is not lost.
    const double bytes = value * scale;
    // "512K" is 524288, under the 1048576 needed, and is refused. The upper bound also stops
    // infinity and keeps the cast below within 64 bits.
    if (bytes < 1024.0 * 1024 || bytes > 1e18) throw UsageError("--memory " + text, "at least 1M, please");
    return static_cast<std::uint64_t>(bytes);
}

// Codes for options without a short form. They start at 1000 to stay clear of the letters, of 1
// for an operand and of ':' and '?', which share the same switch.
enum LongOnly {
    kFormat = 1000,
    kAnimation,
    kNoSheet,
    kQuality,
    kDuration,
    kHold,
    kLoop,
    kSize,
    kMaxSize,
    kBackground,
    kMemory,
    kPlugin,
    kFont,
    kList,
};

// An option with a short form carries its letter as its code, so both spellings reach one case.
// Whether it takes a value is stated here and again in the letter string of ParseOptions, and the
// two must agree. The last row of zeros ends the table for getopt_long and for OptionName.
const option kLongOptions[] = {
    {"transition", required_argument, nullptr, 't'},
    {"frames", required_argument, nullptr, 'b'},
    {"out", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, kFormat},
    {"animation", required_argument, nullptr, kAnimation},
    {"no-sheet", no_argument, nullptr, kNoSheet},
    {"quality", required_argument, nullptr, kQuality},
    {"duration", required_argument, nullptr, kDuration},
    {"hold", required_argument, nullptr, kHold},
    {"loop", required_argument, nullptr, kLoop},
    {"size", required_argument, nullptr, kSize},
    {"max-size", required_argument, nullptr, kMaxSize},
    {"background", required_argument, nullptr, kBackground},
    {"memory", required_argument, nullptr, kMemory},
    {"plugin", required_argument, nullptr, kPlugin},
    {"font", required_argument, nullptr, kFont},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"list", no_argument, nullptr, kList},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The name an option is known by in messages: its long form.
std::string OptionName(int code)
{
    // Letters are found here too, so -j is reported as --jobs.
    for (const option* o = kLongOptions; o->name != nullptr; ++o)
        if (o->val == code) return std::string("--") + o->name;
    // Reached for codes without a row, such as 1 for an operand, whose name is computed in the
    // loop but not used.
    return std::string("-") + static_cast<char>(code);
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv)
{
    Options o;
    // Codes of what was met, letters and LongOnly values alike, whatever the option's value.
    std::set<int> given;
    std::vector<std::string> pictures;
    // getopt_long keeps its place in globals: start afresh (0 also resets
    // glibc's internal state), quietly, reporting missing values as ':'.
    optind = 0;
    opterr = 0;
    // getopt_long wants non-const strings. The leading '-' in the letter string also keeps it from
    // reordering the arguments.
    char** args = const_cast<char**>(argv);
    int code;
    // The '-' at the front returns operands in place as code 1, and a ':' after a letter means
    // that the letter takes a value.
    while ((code = getopt_long(argc, args, "-:t:b:o:j:qvhV", kLongOptions, nullptr)) != -1) {
        const std::string value = optarg != nullptr ? optarg : "";
        const std::string name = OptionName(code);
        given.insert(code);
        switch (code) {
        case 1: pictures.push_back(value); break;  // an operand, in place
        // Each -t adds one entry, stored as typed; a comma is not a separator here.
        case 't': o.transitions.push_back(value); break;
        case 'b':
            // The bound comes from NPI_MAX_FRAMES but the message spells it out, so the two have
            // to change together.
            o.frames = static_cast<std::uint32_t>(
                ParseNumber(name, value, 1, NPI_MAX_FRAMES, "the frame count must be 1 to 31"));
            break;
        case 'o':
            // An empty value is possible, as in --out=, and is no folder.
            if (value.empty()) throw UsageError(name, "needs a folder name");
            o.out_dir = value;
            break;
        case kFormat:
            if (value == "png")
                o.frame_format = FrameFormat::kPng;
            else if (value == "bmp")
                o.frame_format = FrameFormat::kBmp;
            else if (value == "jpeg" || value == "jpg")
                o.frame_format = FrameFormat::kJpeg;
            else if (value == "none")
                o.frame_format = FrameFormat::kNone;
            else
                throw UsageError(name + " " + value, "unknown frame format (png, bmp, jpeg or none)");
            break;
        case kAnimation:
            if (value == "webp")
                o.animation = AnimationFormat::kWebp;
            else if (value == "gif")
                o.animation = AnimationFormat::kGif;
            else if (value == "none")
                o.animation = AnimationFormat::kNone;
            else
                throw UsageError(name + " " + value, "unknown animation format (webp, gif or none)");
            break;
        case kNoSheet: o.sheet = false; break;
        case kQuality: o.quality = static_cast<int>(ParseNumber(name, value, 1, 100, "the quality must be 1 to 100")); break;
        // The frames need some time to be shown in, so the lower bound is above 0, while --hold
        // may be 0.
        case kDuration: o.duration = ParseSeconds(name, value, 0.02, 60); break;
        case kHold: o.hold = ParseSeconds(name, value, 0, 60); break;
        case kLoop: o.loop = static_cast<int>(ParseNumber(name, value, 0, 65535, "the loop count must be 0 (forever) to 65535")); break;
        // Fills both sides. They stay 0 when the option is absent, which means that --max-size
        // decides.
        case kSize: ParseSize("--size", value, o.width, o.height); break;
        case kMaxSize:
            o.max_size = static_cast<int>(ParseNumber(name, value, 0, 32768, "the longest side must be 1 to 32768, or 0 for the from-picture's size"));
            break;
        case kBackground: o.background = ParseColour(value, name); break;
        case kMemory: o.memory = ParseBytes(value); break;
        case kPlugin: o.plugin = value; break;
        case kFont: o.font = value; break;
        case 'j': o.jobs = static_cast<unsigned>(ParseNumber(name, value, 0, 1024, "the thread count must be 0 (automatic) to 1024")); break;
        case 'q': o.quiet = true; break;
        case 'v': o.verbose = true; break;
        case kList: o.list = true; break;
        case 'h': o.help = true; break;
        case 'V': o.version = true; break;
        case ':': {
            // optopt is the code of the option left without its value, a letter or a LongOnly
            // value, and OptionName turns either into the long name.
            const std::string option = optopt != 0 ? OptionName(optopt) : std::string(argv[optind - 1]);
            throw UsageError(option, "needs a value (see --help)");
        }
        default: {
            // An unknown letter is in optopt. After an unknown long name optopt is 0, and the
            // argument just passed is quoted as typed.
            const std::string option = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
            throw UsageError(option, "unknown option (see --help)");
        }
        }
    }
    // After "--" every argument is a picture.
    for (int i = optind; i < argc; ++i) pictures.push_back(argv[i]);
    // Returns before the combinations are checked, so --help works beside a single picture. A bad
    // value on the same line has already thrown in the loop.
    if (o.help || o.version) return o;

    // Refuses an option only if it was typed, even with its default value: --hold 0.8 counts as
    // given.
    auto refuse_with = [&](int option, const std::string& reason) {
        if (given.count(option) != 0) throw UsageError(OptionName(option), reason);
    };
    if (o.list) {
        // Has to come before the loop below: operands met in place are in `given` as code 1, which
        // has no printable name.
        if (!pictures.empty()) throw UsageError("--list", "takes no pictures");
        for (int option : given)
            if (option != kList && option != kPlugin) throw UsageError(OptionName(option), "does nothing with --list");
        return o;
    }
    if (pictures.size() == 2) {
        // With no pictures both names stay empty, and the tests below read an empty `from` as the
        // built-in pictures.
        o.from = pictures[0];
        o.to = pictures[1];
        // Standard input can be read through once, so it cannot supply both.
        if (o.from == "-" && o.to == "-") throw UsageError("-", "standard input can give only one of the two pictures");
    } else if (!pictures.empty()) {
        throw UsageError("", "give two pictures, FROM and TO, or none for the built-in ones (see --help)");
    }
    if (o.quiet && o.verbose) throw UsageError("--verbose", "cannot be combined with --quiet");
    // Looks at what was typed, because max_size is 1920 even when the option is absent.
    if (given.count(kSize) != 0 && given.count(kMaxSize) != 0)
        throw UsageError("--max-size", "cannot be combined with --size");
    if (o.from.empty()) refuse_with(kBackground, "only applies to given pictures with transparency");
    // Works out the format that will apply, for the checks below; o.frame_format itself stays
    // unset when the option was not given.
    const FrameFormat frames = o.frame_format.value_or(o.from.empty() ? FrameFormat::kNone : FrameFormat::kPng);
    if (o.animation == AnimationFormat::kNone) {
        for (int option : {kDuration, kHold, kLoop}) refuse_with(option, "only applies to an animation (--animation none was given)");
        // With --animation none --no-sheet two given pictures still yield PNG frames, but the
        // built-in ones yield no frames by default and end here.
        if (frames == FrameFormat::kNone && !o.sheet)
            throw UsageError("", "nothing to write: no animation, no frames and no sheet");
    }
    // One lossy output is enough: --animation gif --format jpeg may have a quality, --animation
    // gif with PNG frames may not.
    if (o.quality && o.animation != AnimationFormat::kWebp && frames != FrameFormat::kJpeg)
        throw UsageError("--quality", "only applies to WebP animations and JPEG frames");
    if (!o.sheet) refuse_with(kFont, "only applies to the contact sheet (--no-sheet was given)");
    return o;
}

// The ranges and defaults in this text are written by hand, so a change in Options or in the
// switch of ParseOptions has to be made here as well.
std::string HelpText()
{
    return R"(Usage: morvex-render [options] [FROM TO]
       morvex-render --list
       morvex-render slideshow [options] PICTURE... -o FILE
                       (one video of many pictures: see slideshow --help)

Paints the morvex transitions through the plug-in's exported functions (the
library is loaded at run time, as a host loads it) and writes pictures to look
at. Without FROM and TO it uses two built-in 320 x 200 pictures.

Pictures
  FROM, TO             JPEG, PNG, BMP, TIFF, WebP, GIF (first frame), HEIC or
                       AVIF, recognised by content; "-" reads one of them from
                       standard input. Orientation tags are applied, colour
                       profiles and CMYK converted to sRGB, transparency
                       flattened over the background colour.
      --size WxH       paint at this size: both pictures are scaled to cover
                       it, centred, and cropped
      --max-size N     paint at FROM's size, scaled down (never up) so that
                       its longer side is at most N; 0: FROM's own size
                       (default 1920). TO is scaled to cover that size,
                       centred, and cropped
      --background COLOUR
                       behind transparent parts: black (default), white,
                       grey, #RRGGBB, #RGB or R,G,B

Transitions
  -t, --transition N|NAME
                       only this transition (repeatable): its index or name
                       as --list prints them, or its slug ("wipe-right") or
                       file stem ("07-wipe-right"); default: all
  -b, --frames B       frames per transition, 1 to 31 (default 24); frame a of
                       B shows (a + 1) / (B + 1) of the change

Outputs, in DIR
  -o, --out DIR        output folder, created if needed (default out)
      --animation webp|gif|none
                       an animation per transition, NN-SLUG.webp (default) or
                       NN-SLUG.gif: FROM, the B frames, TO
      --quality Q      lossy WebP at quality 1 to 100 (default: lossless,
                       every frame exact); also the JPEG frames' quality
                       (default 90)
      --duration S     seconds the B frames last together (default 1)
      --hold S         seconds FROM and TO are shown (default 0.8)
      --loop N         times the animation plays; 0: forever (default)
      --format png|bmp|jpeg|none
                       the frames, NN-SLUG/frame-AA.png (.bmp: the frame
                       bytes exactly as painted, after a file header; .jpg)
                       (default: png with FROM and TO, none without)
      --no-sheet       no contact sheet (transitions.png: a row per
                       transition, FROM, up to five frames, TO)
      --font PATH      font file for the sheet's labels ("none": no text);
                       default: fontconfig's Japanese sans-serif

Running
  -j, --jobs N         painting threads; 0: automatic (default): one per
                       core, fewer if memory needs it
      --memory BYTES   memory the run may use, e.g. 4G (default: half of the
                       available memory); the job count is chosen to fit
      --plugin PATH    the plug-in library (default: libmorvex.so beside
                       this program, or in ../lib, or on the library path)
  -q, --quiet          no progress line and no list of what was written
  -v, --verbose        also say the sizes, the memory estimate and the jobs
      --list           print the catalogue: index, frame limit, slug, name
  -h, --help           this text
  -V, --version        the version

Every file is written under a temporary name and renamed when complete; a
failed or interrupted run leaves nothing half-written. Errors print one line
naming the file or option and the reason; the exit status is 1 (2 for a bad
command line, 128 + the signal when interrupted).
)";
}

}  // namespace morvex::render
