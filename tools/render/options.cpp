/*
 * Turns the command line into an Options and holds the help text. ParseOptions walks the arguments
 * once, left to right, taking words that start with a dash as options and the rest as pictures. A
 * repeated option overrides the earlier one, except --transition, which adds to a list. Numbers go
 * through ParseNumber, and the count of pictures is judged only after the loop, once --list and
 * --help are known. A bad argument throws UsageError, so the caller gets a complete Options or
 * none. Names and paths are stored as typed, without a look at the file system.
 */
#include "tools/render/options.h"

#include <cerrno>
#include <cstdlib>

#include "morvex/npi.h"
#include "tools/render/render_error.h"

namespace morvex::render {
namespace {

// The whole text must be one decimal number from `lo` to `hi`, both included: with 1 to 1024, "12"
// gives 12, while "12x", "0" and "2000" throw with `range` as the reason.
long ParseNumber(const std::string& option, const std::string& text, long lo, long hi, const std::string& range)
{
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test: `end` then already points at the terminating zero, as it
    // does after a complete number.
    if (text.empty() || *end != '\0' || errno != 0 || value < lo || value > hi)
        throw UsageError(option + " " + text, range);
    return value;
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv)
{
    Options o;
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps `i` past the value, so the loop does not read it again as an argument. The value
        // may itself start with a dash: "--out -x" names the folder "-x".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg, "needs a value (see --help)");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
        } else if (arg == "--transition" || arg == "-t") {
            o.transitions.push_back(value());
        } else if (arg == "--frames" || arg == "-b") {
            o.frames = static_cast<std::uint32_t>(
                ParseNumber("--frames", value(), 1, NPI_MAX_FRAMES, "the frame count must be 1 to 31"));
        } else if (arg == "--out" || arg == "-o") {
            o.out_dir = value();
            if (o.out_dir.empty()) throw UsageError("--out", "needs a folder name");
        } else if (arg == "--format") {
            const std::string f = value();
            if (f == "png")
                o.frame_format = FrameFormat::kPng;
            else if (f == "bmp")
                o.frame_format = FrameFormat::kBmp;
            else if (f == "none")
                o.frame_format = FrameFormat::kNone;
            else
                throw UsageError("--format " + f, "unknown frame format (png, bmp or none)");
        } else if (arg == "--plugin") {
            o.plugin = value();
        } else if (arg == "--font") {
            o.font = value();
        } else if (arg == "--jobs" || arg == "-j") {
            // Zero cannot be typed, so a `jobs` of 0 still tells that the option was not given.
            o.jobs = static_cast<unsigned>(ParseNumber("--jobs", value(), 1, 1024, "the thread count must be 1 to 1024"));
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Must stay after the known options, since it catches whatever else starts with a
            // dash. A lone "-" is too short for it and counts as a picture.
            throw UsageError(arg, "unknown option (see --help)");
        } else {
            pictures.push_back(arg);
        }
    }
    // One picture, or three and more, is an error, but --list and --help let it pass and leave
    // `from` and `to` empty.
    if (pictures.size() == 2) {
        o.from = pictures[0];
        o.to = pictures[1];
    } else if (!pictures.empty() && !o.list && !o.help) {
        throw UsageError("", "give two pictures, FROM and TO, or none for the built-in ones (see --help)");
    }
    return o;
}

std::string HelpText()
{
    // A raw string, printed with its line breaks and indentation as they stand. Defaults such as
    // 24 frames and "out" are typed in by hand and must be changed together with Options.
    return R"(Usage: morvex-render [FROM TO] [options]
       morvex-render --list

Paints the morvex transitions through the plug-in's exported functions (the
library is loaded at run time, as a host loads it) and writes pictures to look
at. Without FROM and TO it uses two built-in 320 x 200 pictures.

Inputs
  FROM, TO             BMP (1 to 32 bits, RLE4/RLE8, either storage order),
                       PNG or JPEG, recognised by content. When the sizes
                       differ, TO is fitted to FROM's size: scaled uniformly
                       until it covers FROM's width and height, centred, and
                       the overflow cropped. Transparency is composited over
                       white.

Options
  -t, --transition N|NAME
                       only this transition (repeatable): its index 0-20, its
                       name as --list prints it, or its slug
                       ("wipe-right") or file stem ("07-wipe-right");
                       default: all
  -b, --frames B       frames per transition, 1 to 31 (default 24); frame a of
                       B shows (a + 1) / (B + 1) of the change
  -o, --out DIR        output folder, created if needed (default out)
      --format png|bmp|none
                       the frame sequence: PNG or BMP files, or none
                       (default: png with FROM and TO, none without)
      --plugin PATH    the plug-in library (default: libmorvex.so beside
                       this program, or in ../lib, or on the library path)
      --font PATH      font file for the labels ("none": no text); default:
                       fontconfig's Japanese sans-serif, else a known font
  -j, --jobs N         painting threads (default: one per core)
  -q, --quiet          no progress line and no list of what was written
      --list           print the catalogue: index, frame limit, slug, name
  -h, --help           this text

Outputs, in DIR
  transitions.png      contact sheet: a row per transition, labelled with its
                       index, name and slug; columns: FROM, up to five frames
                       spread across the transition, TO
  NN-SLUG.webp         looping lossless animated WebP per transition: FROM
                       for 0.8 s, the B frames over about one second, TO for
                       0.8 s
  NN-SLUG/frame-AA.png the plug-in's frames a = 0 ... B-1 (or .bmp: the
                       frame bytes exactly as painted, after a file header)

Every file is written under a temporary name and renamed when complete; a
failed run leaves nothing half-written. Errors print one line naming the file
or option and the reason; the exit status is 1 (2 for a bad command line).
)";
}

}  // namespace morvex::render
