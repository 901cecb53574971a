/*
 * Builds the preview mode's command line out of the shared option rows and its own.
 * ParsePreviewCommandLine narrows some shared rows to what an animation can hold, appends the
 * preview's rows, and lets ParseCommandLine fill one PreviewOptions through the references the
 * rows hold. Limits on a single value are tested while parsing, in the order typed; rules about
 * combinations follow once the set of given names is complete. Problems with the arguments leave
 * as UsageError. PreviewHelpText describes the same options by hand, except for the lines it
 * shares with the slideshow.
 */
#include "tools/render/cli/preview_command_line.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "morvex/npi.h"
#include "tools/render/cli/command_line.h"
#include "tools/render/common/option_values.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// An animation holds its end pictures, and shows its frames together, at
// most this long.
constexpr double kAnimationSeconds = 60;
// And shows its frames together at least this long.
constexpr double kShortestFrames = 0.02;

// Bytes, with an optional K, M, G or T (powers of 1024; "B" and "iB" may
// follow).
std::uint64_t ParseBytes(const std::string& text)
{
    const std::string error = "a number of bytes, with K, M, G or T if wanted (e.g. 4G)";
    // Cleared because strtod reports a number out of range through errno and leaves it alone
    // otherwise.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The rest after the number: "MB" for "512MB", empty when just digits were given.
    std::string unit = end;
    // Written as !(value > 0) so that NaN is refused along with zero and negatives.
    if (text.empty() || end == text.c_str() || errno != 0 || !(value > 0)) throw UsageError("--memory " + text, error);
    // The longer tail goes first: "GiB" must lose "iB" to become "G", while "GB" falls through to
    // "B". One tail at most is removed, and a lone "B" is left for the unit test below.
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
    // "0.5M" gives 524288, which the next line refuses; "2M" gives 2097152 and passes.
    const double bytes = value * scale;
    // The upper limit keeps the value well inside 64 bits, so the conversion below cannot
    // overflow, and it catches "inf", which strtod accepts.
    if (bytes < 1024.0 * 1024 || bytes > 1e18) throw UsageError("--memory " + text, "at least 1M, please");
    return static_cast<std::uint64_t>(bytes);
}

// Case matters: "PNG" is refused. "none" is a real choice, different from leaving the option out,
// when the default depends on whether pictures were given.
FrameFormat ParseFrameFormat(const std::string& value)
{
    if (value == "png") return FrameFormat::kPng;
    if (value == "bmp") return FrameFormat::kBmp;
    if (value == "jpeg" || value == "jpg") return FrameFormat::kJpeg;
    if (value == "none") return FrameFormat::kNone;
    throw UsageError("--format " + value, "unknown frame format (png, bmp, jpeg or none)");
}

// "none" also makes --duration, --hold and --loop errors later, as they would have nothing to act
// on.
AnimationFormat ParseAnimationFormat(const std::string& value)
{
    if (value == "webp") return AnimationFormat::kWebp;
    if (value == "gif") return AnimationFormat::kGif;
    if (value == "none") return AnimationFormat::kNone;
    throw UsageError("--animation " + value, "unknown animation format (webp, gif or none)");
}

}  // namespace

PreviewOptions ParsePreviewCommandLine(int argc, char** argv)
{
    // The rows and checks below refer to this object, so it must exist before them and stay in
    // place until ParseCommandLine returns.
    PreviewOptions o;
    std::vector<std::string> pictures;
    std::vector<OptionRule> rules = SharedOptionRules(o.shared);
    // What the preview's outputs can hold of the shared values.
    AddCheck(rules, "hold", [&](const std::string& v) {
        // The shared row has already stored the value when this runs, so the number is compared
        // and the text `v` serves the message.
        if (o.shared.hold > kAnimationSeconds) throw UsageError("--hold " + v, "an animation holds its pictures 0 to 60 seconds");
    });
    AddCheck(rules, "duration", [&](const std::string& v) {
        // Unlike --hold, which may be 0, the frames need a shortest time.
        if (o.shared.duration < kShortestFrames || o.shared.duration > kAnimationSeconds)
            throw UsageError("--duration " + v, "an animation's frames last 0.02 to 60 seconds together");
    });
    AddCheck(rules, "quality", [&](const std::string& v) {
        // The optional can be read without a test, because the shared row has set it just before.
        // That row accepts 0, which is refused here.
        if (*o.shared.quality < 1) throw UsageError("--quality " + v, "the quality must be 1 to 100");
    });
    // Rows of the preview alone. None may repeat a name or letter of the shared rows, or
    // ParseCommandLine throws a logic_error.
    const OptionRule own[] = {
        {"frames", 'b', true,
         [&](const std::string& v) {
             o.frames = static_cast<std::uint32_t>(
                 ParseNumber("--frames", v, 1, NPI_MAX_FRAMES, "the frame count must be 1 to 31"));
         }},
        {"out-dir", 'o', true,
         [&](const std::string& v) {
             // An empty text, as from --out-dir=, would otherwise replace the default folder.
             if (v.empty()) throw UsageError("--out-dir", "needs a folder name");
             o.out_dir = v;
         },
         "out"},
        {"format", 0, true, [&](const std::string& v) { o.frame_format = ParseFrameFormat(v); }},
        {"animation", 0, true, [&](const std::string& v) { o.animation = ParseAnimationFormat(v); }},
        {"no-sheet", 0, false, [&](const std::string&) { o.sheet = false; }},
        {"loop", 0, true,
         [&](const std::string& v) {
             o.loop = static_cast<int>(ParseNumber("--loop", v, 0, 65535, "the loop count must be 0 (forever) to 65535"));
         }},
        {"max-size", 0, true,
         [&](const std::string& v) {
             o.max_size = static_cast<int>(ParseNumber(
                 "--max-size", v, 0, 32768, "the longest side must be 1 to 32768, or 0 for the from-picture's size"));
         }},
        {"memory", 0, true, [&](const std::string& v) { o.memory = ParseBytes(v); }},
        {"font", 0, true, [&](const std::string& v) { o.font = v; }},
        {"verbose", 'v', false, [&](const std::string&) { o.verbose = true; }},
    };
    // Appended after the checks were added. The 13 shared rows take codes 256 to 268, so --frames
    // gets 269.
    rules.insert(rules.end(), std::begin(own), std::end(own));
    const GivenOptions given =
        ParseCommandLine(argc, argv, rules, [&](const std::string& picture) { pictures.push_back(picture); });
    // Help and version skip the checks below, so they work on a line whose options do not fit
    // together. Values refused during parsing have already thrown.
    if (o.shared.help || o.shared.version) return o;
    // Has to precede the preview's own checks, so that --list with pictures gets the message
    // common to both modes.
    CheckSharedOptions(o.shared, given, pictures.size());
    if (o.shared.list) return o;

    // `option` must be the long name without dashes, since that is how `given` records a letter or
    // an alias too: "out-dir", not "out".
    const auto refuse_with = [&](const char* option, const std::string& reason) {
        if (given.count(option) != 0) throw UsageError(std::string("--") + option, reason);
    };
    // Both names are set or neither is; below, an empty `from` stands for the built-in pictures.
    if (pictures.size() == 2) {
        o.from = pictures[0];
        o.to = pictures[1];
        // The input can be consumed once, so a second "-" would have nothing left to read.
        if (o.from == "-" && o.to == "-") throw UsageError("-", "standard input can give only one of the two pictures");
    } else if (!pictures.empty()) {
        throw UsageError("", "give two pictures, FROM and TO, or none for the built-in ones (see --help)");
    }
    if (o.shared.quiet && o.verbose) throw UsageError("--verbose", "cannot be combined with --quiet");
    // Asks what was typed, not what is stored, so --max-size with its default value still
    // conflicts with --size.
    if (given.count("size") != 0 && given.count("max-size") != 0)
        throw UsageError("--max-size", "cannot be combined with --size");
    // The built-in pictures have no transparency and fill the frame unless
    // contained: a background would change nothing, as in slideshows.
    if (o.from.empty() && !LeavesRoom(o.shared.fit))
        refuse_with("background", "only applies to given pictures with transparency, or with --fit contain");
    // The effective format, needed because an unset one means PNG with given pictures and none
    // with the built-in ones. The option itself is left unset.
    const FrameFormat frames = o.frame_format.value_or(o.from.empty() ? FrameFormat::kNone : FrameFormat::kPng);
    // Options for the animation are refused rather than ignored once there is no animation.
    if (o.animation == AnimationFormat::kNone) {
        for (const char* option : {"duration", "hold", "loop"})
            refuse_with(option, "only applies to an animation (--animation none was given)");
        // --animation none --no-sheet stops here for the built-in pictures, but passes with two
        // given ones, whose PNG frames remain.
        if (frames == FrameFormat::kNone && !o.sheet)
            throw UsageError("", "nothing to write: no animation, no frames and no sheet");
    }
    // Refused when neither output would use it, such as GIF with PNG frames. JPEG frames alone are
    // enough to allow it.
    if (o.shared.quality && o.animation != AnimationFormat::kWebp && frames != FrameFormat::kJpeg)
        throw UsageError("--quality", "only applies to WebP animations and JPEG frames");
    // The font draws the sheet's labels, so without a sheet it has no use.
    if (!o.sheet) refuse_with("font", "only applies to the contact sheet (--no-sheet was given)");
    return o;
}

// The lines for --fit and --background are spliced in from FitAndBackgroundHelp, which ends with a
// newline, so the text after it starts with the blank line between sections. Other limits and
// defaults are typed here and must follow the rows above.
std::string PreviewHelpText()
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
  -s, --size WxH|NAME  paint at this size; 720p (1280x720), 1080p
                       (1920x1080), 4k (3840x2160), vertical (1080x1920),
                       square (1080x1080) (default: 1920x1080, 1080x1920 or
                       1080x1080, as most pictures are landscape, portrait or
                       square, smaller only when both are, even sides, as
                       for slideshows; the built-in pictures keep their own)
      --max-size N     the default size's longer side at most N (default
                       1920); 0: FROM's own size
)" + FitAndBackgroundHelp() + R"(
Transitions
  -t, --transition LIST
                       only these transitions, comma-separated: indices or
                       names as --list prints them, slugs ("wipe-right") or
                       file stems ("07-wipe-right"); repeatable, the lists
                       joined; default: all
  -b, --frames B       frames per transition, 1 to 31 (default 24); frame a of
                       B shows (a + 1) / (B + 1) of the change

Outputs, in DIR
  -o, --out-dir DIR    output folder, created if needed (default out); also
                       --out DIR
      --animation webp|gif|none
                       an animation per transition, NN-SLUG.webp (default) or
                       NN-SLUG.gif: FROM, the B frames, TO
      --quality Q      lossy WebP at quality 1 to 100 (default: lossless,
                       every frame exact); also the JPEG frames' quality
                       (default 90)
      --duration S     seconds the B frames last together, 0.02 to 60
                       (default 1)
      --hold S         seconds FROM and TO are shown, 0 to 60 (default 0.8)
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
      --plugin PATH    the plug-in library (default: libmorvex.so.0 beside
                       this program, or in ../lib, or on the library path)
  -q, --quiet          no progress line and no list of what was written
  -v, --verbose        also say the sizes, the memory estimate and the jobs
      --list           print the catalogue: index, frame limit, slug, name
  -h, --help           this text
  -V, --version        the version

-t, --hold, --duration, -s, --fit, --background, --quality, --plugin, -j,
-q, --list, -h and -V are the slideshow's options too, with the same values
and the same errors.

Every file is written under a temporary name and renamed when complete; a
failed or interrupted run leaves nothing half-written. Errors print one line
naming the file or option and the reason; the exit status is 1 (2 for a bad
command line, 128 + the signal when interrupted).
)";
}

}  // namespace morvex::render
