// morvex-render end to end: the tool is run as a user runs it, and what it
// wrote is decoded with libpng, libjpeg and libwebp and compared with the
// frames the plug-in paints for the same pictures when called directly.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>
#include <vips/vips8>
#include <webp/demux.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "morvex/npi.h"
#include "engine/catalogue/transition_list.h"
#include "tools/render/tests/png_fixture.h"
#include "tools/render/tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A picture as the tests see it: width, height, RGB bytes, top row first.
struct Rgb {
    // Zero size and no pixels is also what the readers below return on failure, so a failed read
    // compares unequal to any real picture.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Equality is exact, byte for byte. It suits lossless outputs only; the tests of lossy ones
    // compare single pixels with a tolerance instead.
    bool operator==(const Rgb& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// A file that cannot be opened gives an empty vector rather than an error, because an iterator on
// a failed stream equals the end iterator at once. A caller that indexes the result has to know
// the file is there or check the size first.
std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- packed pictures, built and read independently of the tool -------------

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }

// Builds the packed form the plug-in takes: a 40-byte header followed directly by 24-bit rows,
// with no 14-byte file header in front. Header fields not set here stay zero from the vector's
// fill, and so do the padding bytes at the end of a row.
std::vector<std::uint8_t> MakeDib(const Rgb& picture, bool top_down)
{
    // Rows are padded to a multiple of four bytes. A width of 127 needs 381 bytes and gets 384; a
    // width of 64 needs 192 and stays at 192.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(picture.height), 0);
    // The sign of the height carries the row order: negative means the top row is stored first,
    // positive the bottom row. It has to agree with the row offset computed in the loop.
    const std::int32_t h = top_down ? -picture.height : picture.height;
    // The first three 32-bit fields are header size, width and height. They are copied in the
    // machine's own byte order, which matches what U32 reads back on a little-endian machine.
    const std::uint32_t fields[] = {40, static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(h)};
    std::memcpy(dib.data(), fields, sizeof fields);
    // One plane and 24 bits per pixel. Both are 16-bit little-endian fields whose high bytes are
    // already zero, so setting the low byte is enough.
    dib[12] = 1, dib[14] = 24;
    for (int y = 0; y < picture.height; ++y) {
        // Row y counts from the top of the picture. In the bottom-up layout of a picture 64 rows
        // high, row 0 therefore lands in stored row 63 and row 63 in stored row 0.
        const std::size_t row = 40 + stride * static_cast<std::size_t>(top_down ? y : picture.height - 1 - y);
        const std::size_t first = 3 * static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        // Stored pixels are blue, green, red, while Rgb holds red first: c = 0 takes source byte
        // 2, c = 2 takes source byte 0.
        for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x)
            for (std::size_t c = 0; c < 3; ++c) dib[row + 3 * x + c] = picture.pixels[first + 3 * x + 2 - c];
    }
    return dib;
}

// Pixels of a 24-bit packed picture at `dib` (a frame, or a BMP file's body).
Rgb DibPixels(const std::uint8_t* dib)
{
    // Nothing here checks a length, so the caller must pass a complete header and all the rows it
    // announces.
    Rgb out;
    out.width = static_cast<int>(U32(dib + 4));
    // The value has to become signed before it is tested; as an unsigned number a top-down height
    // of -64 would read as more than four thousand million rows.
    const std::int32_t h = static_cast<std::int32_t>(U32(dib + 8));
    out.height = h < 0 ? -h : h;
    const std::size_t stride = (static_cast<std::size_t>(out.width) * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < out.height; ++y) {
        // The pixels start right after the header, whose own first field gives its length. This
        // holds for 24-bit pictures with no colour table or masks in between. Stored rows are
        // picked so that the output runs from the top, whichever order the height announces.
        const std::uint8_t* row = dib + U32(dib) + stride * static_cast<std::size_t>(h < 0 ? y : out.height - 1 - y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(out.width); ++x)
            for (std::size_t c = 3; c-- > 0;) out.pixels.push_back(row[3 * x + c]);
    }
    return out;
}

// The 8-bit BMP suite picture g/pal8.bmp as a 24-bit picture: colour table
// after the 40-byte header, bottom-up rows of indices.
Rgb ReadPal8(const fs::path& path)
{
    // The offsets count from the start of the file: width and height sit at 4 and 8 in the picture
    // header, hence at 18 and 22 after the 14-byte file header.
    const std::vector<std::uint8_t> f = FileBytes(path);
    Rgb out;
    out.width = static_cast<int>(U32(&f[18]));
    out.height = static_cast<int>(U32(&f[22]));
    // One byte per pixel here, again padded to four: a width of 127 takes 128 bytes a row.
    const std::size_t stride = (static_cast<std::size_t>(out.width) + 3) & ~std::size_t{3};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The file header's field at byte 10 says where the pixels start, so the length of the
            // colour table need not be known.
            const std::uint8_t index = f[U32(&f[10]) + stride * static_cast<std::size_t>(out.height - 1 - y) + static_cast<std::size_t>(x)];
            // The colour table starts at 54 = 14 + 40. Its entries are four bytes, blue, green,
            // red and one unused, so index 2 is read from byte 62.
            const std::uint8_t* c = &f[54 + 4u * index];
            out.pixels.insert(out.pixels.end(), {c[2], c[1], c[0]});
        }
    return out;
}

// --- the plug-in, called directly ------------------------------------------

std::vector<Rgb> PluginFrames(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, int index,
                              std::uint32_t b)
{
    // The checks in this function are EXPECT, not ASSERT, because googletest's fatal assertions
    // can only be used where the function returns void.
    const NpiHandle h = npiInitialize(from.data(), to.data(), index);
    EXPECT_NE(h, 0u);
    // The first call passes no buffer, and its result is taken as the size in bytes of one frame.
    // The frame calls after it write into a buffer of that size.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(h, 0, 0, nullptr)));
    std::vector<Rgb> frames;
    // Frames are numbered from 0 to b - 1, the numbering the tool uses in its frame file names, so
    // frames[a] can be compared with frame-0a directly.
    for (std::uint32_t a = 0; a < b; ++a) {
        EXPECT_EQ(npiGetFrame(h, a, b, frame.data()), NPI_OK);
        // DibPixels copies the pixels out, which lets one buffer serve for every frame.
        frames.push_back(DibPixels(frame.data()));
    }
    npiCloseHandle(h);
    return frames;
}

// --- codecs -------------------------------------------------------------------

void WritePngFile(const fs::path& path, const Rgb& p)
{
    morvex::render::fixtures::WriteRgbPng(path, p.width, p.height, p.pixels);
}

// On failure this records a test failure and still returns: an empty picture if the header could
// not be read, or one of the right size whose pixels cannot be relied on if decoding broke off
// later.
Rgb ReadPngFile(const fs::path& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Rgb out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return out;
    }
    // Reading the header sets the format to the file's own, so the wanted one is set afterwards;
    // libpng then converts while it decodes. The buffer size below is worked out from this field
    // and must follow it.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) << image.message;
    return out;
}

// The result is lossy, so the pixels passed in are not those a reader gets back. A test that needs
// exact pixels must decode the file again and use that as its reference.
void WriteJpegFile(const fs::path& path, const Rgb& p)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created, since creation can
    // already report an error. The standard handler ends the whole process on a fatal error, so no
    // return codes are checked below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(p.width);
    info.image_height = static_cast<JDIMENSION>(p.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and must be set after it; the quality in turn
    // adjusts tables the defaults put in place.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the row. next_scanline
        // advances with each write, so it serves as the loop counter and selects the source row.
        JSAMPROW row = const_cast<JSAMPROW>(p.pixels.data() + 3u * info.next_scanline * static_cast<unsigned>(p.width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes out what is still buffered, so the file can only be closed after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// Decodes from memory. The bytes are read in place, so the vector must live until decompression
// has finished.
Rgb ReadJpegFile(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header chooses a default output colour space, so this has to come after it and
    // before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Rgb out;
    // The output size is only settled once decompression has started; the buffer is sized from it
    // and then filled one row at a time.
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.resize(3u * info.output_width * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + 3u * info.output_scanline * info.output_width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// A decoded frame and the time it stops being shown, in milliseconds from the start of the
// animation. It begins where the frame before it ends, or at 0 for the first.
struct AnimationFrame {
    int end_ms;
    Rgb picture;
};

// loop_count is written only once the file has opened as an animation. A caller that sets it
// beforehand to a value it does not expect will notice if it was never filled in.
std::vector<AnimationFrame> ReadWebpAnimation(const fs::path& path, std::uint32_t& loop_count)
{
    // The decoder works on these bytes without copying them, so they have to outlive it.
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    WebPData data = {bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    std::vector<AnimationFrame> frames;
    if (decoder == nullptr) {
        ADD_FAILURE() << path << " is not an animated WebP";
        return frames;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    loop_count = info.loop_count;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        // The decoder lends its own canvas, which the next call overwrites; the pixels are
        // therefore copied out before the loop goes on.
        std::uint8_t* rgba;
        int timestamp;
        // A frame that fails to decode ends the list early without a message. The timeline checks
        // then find the animation too short.
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) break;
        AnimationFrame f{timestamp, {static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}}};
        // Each pixel is four bytes and the copied range stops before the fourth, so alpha is
        // dropped and the result compares with the RGB pictures.
        for (std::size_t i = 0; i < 4u * info.canvas_width * info.canvas_height; i += 4)
            f.picture.pixels.insert(f.picture.pixels.end(), rgba + i, rgba + i + 3);
        frames.push_back(std::move(f));
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

// What the animation shows at time `ms`. The encoder may merge identical
// consecutive frames into one longer one, so frames are found by time.
const Rgb* ShownAt(const std::vector<AnimationFrame>& frames, int ms)
{
    // End times are exclusive. With frames ending at 800 and 967, time 799 finds the first and
    // time 800 the second. A time at or past the last end gives null, and the pointer returned is
    // good only while the vector is unchanged.
    for (const AnimationFrame& f : frames)
        if (ms < f.end_ms) return &f.picture;
    return nullptr;
}

// The animation's timeline: from-picture, the b frames, to-picture.
void ExpectAnimation(const fs::path& path, const Rgb& from, const std::vector<Rgb>& frames, const Rgb& to)
{
    // Any value other than 0 would do here, as 0 is the WebP loop count for endless repetition
    // that the check below asks for.
    std::uint32_t loops = 99;
    const std::vector<AnimationFrame> decoded = ReadWebpAnimation(path, loops);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(loops, 0u) << "should loop forever";
    // The step follows from the number of frames: 5 frames give 200 ms each, 6 give 1000 / 6
    // rounded to 167 ms.
    const int b = static_cast<int>(frames.size());
    // The b frames last a second together by default.
    const int step = std::max(20, static_cast<int>(std::lround(1000.0 / b)));
    const Rgb* at = ShownAt(decoded, 0);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(*at == from) << path << " does not start with the from-picture";
    for (int a = 0; a < b; ++a) {
        // The from-picture is held for 800 ms, so this is the very first millisecond of frame a;
        // for six frames that is 800, 967 and so on up to 1635. A boundary that came even 1 ms
        // late would show the picture before it.
        at = ShownAt(decoded, 800 + a * step);
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(*at == frames[static_cast<std::size_t>(a)]) << path << " frame " << a;
    }
    at = ShownAt(decoded, 800 + b * step);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(*at == to) << path << " does not end with the to-picture";
    // Both holds and all the steps add up to the last end time: 800 + 6 × 167 + 800 = 2602 for six
    // frames. This also catches a wrong closing hold, which the lookups by time would miss.
    EXPECT_EQ(decoded.back().end_ms, 800 + b * step + 800);
}

// What the GIF test needs to know. The initial values match no animation the test expects, so a
// reader that gave up early is noticed.
struct GifInfo {
    int width = 0;
    int page_height = 0;
    int loop = -1;
    std::vector<int> delays_ms;
    std::vector<int> first_page;  // RGB of the first pixel
};

// Reads a GIF animation with libvips: size, delays, loop count.
GifInfo ReadGif(const fs::path& path)
{
    GifInfo info;
    if (VIPS_INIT("render_tool_test") != 0) return info;
    // With n = -1 libvips loads all the pages and stacks them into one tall image; otherwise only
    // the first page would be loaded. The image's height is therefore the sum of the pages, and
    // the height of one comes from its metadata.
    const vips::VImage all = vips::VImage::new_from_file(path.c_str(), vips::VImage::option()->set("n", -1));
    info.width = all.width();
    info.page_height = all.get_int("page-height");
    info.loop = all.get_int("loop");
    info.delays_ms = all.get_array_int("delay");
    // The top left pixel of the stack belongs to the first page. It is brought to sRGB so that
    // there are three colour bands to read, and the average over a 1 × 1 area is simply that
    // pixel's value.
    const vips::VImage first = all.extract_area(0, 0, 1, 1).colourspace(VIPS_INTERPRETATION_sRGB);
    for (int band = 0; band < 3; ++band) info.first_page.push_back(static_cast<int>(first.extract_band(band).avg()));
    return info;
}

// --- running the tool -------------------------------------------------------

struct Result {
    // The tool's exit status, or -1 if it did not exit by itself, for instance because a signal
    // ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets a fresh fixture and so its own scratch folder. The tool's captured streams are
// the files stdout and stderr in that folder: a later run overwrites them, and a listing of the
// whole folder includes them.
class RenderTool : public testing::Test {
protected:

    // How the tool is started: quietly unless told otherwise; `shell` runs
    // before it in the same shell (limits, traps); `input` is its standard
    // input.
    struct Setup {
        bool quiet = true;
        // Pasted in as it stands in front of the command, so it has to end with its own separator,
        // such as a semicolon.
        std::string shell;
        std::string input = "/dev/null";
    };

    Result Run(const std::vector<std::string>& args) { return Run(args, Setup()); }
    Result Run(const std::vector<std::string>& args, const Setup& setup)
    {
        // exec makes the tool take the shell's place. Limits and ignored signals set by
        // setup.shell carry over to it, and a signal that ends the tool is seen as such instead of
        // as an ordinary exit status from the shell.
        std::string command = setup.shell + " exec '" + std::string(MORVEX_RENDER_TOOL) + "'" + (setup.quiet ? " --quiet" : "");
        // Single quotes keep spaces and shell characters in an argument literal, so an argument
        // must not itself contain a single quote.
        for (const std::string& a : args) command += " '" + a + "'";
        command += " <'" + setup.input + "' >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
        Result r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Read only after std::system has returned, when the tool has ended and both files are
        // complete.
        const std::vector<std::uint8_t> out = FileBytes(dir_ / "stdout"), err = FileBytes(dir_ / "stderr");
        r.out.assign(out.begin(), out.end());
        r.err.assign(err.begin(), err.end());
        return r;
    }

    // Starts the tool with standard error into the test's "stderr" file,
    // without waiting. posix_spawn, not fork: libvips's threads in this
    // process may hold locks a forked child would wait for.
    pid_t Spawn(const std::vector<std::string>& args)
    {
        // All the strings must be in place before pointers to them are taken, since growing the
        // vector could move them. The pointer list ends in null, as an argument vector must.
        std::vector<std::string> argv_text = {MORVEX_RENDER_TOOL};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // The file is emptied on opening, so it holds this run's messages only. No --quiet is
        // added here, unlike in Run.
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, MORVEX_RENDER_TOOL, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // There is no shell in between, so the process id is the tool's own and signals and
        // resource figures concern it alone. The caller has to wait for it; -1 means it could not
        // be started.
        return error == 0 ? pid : -1;
    }

    // Names of everything under `folder`, relative to it, hidden files too;
    // entries that vanish while it looks are skipped.
    static std::vector<std::string> Listing(const fs::path& folder)
    {
        // A folder that does not exist gives an empty list, since the error code takes the place
        // of an exception. The interrupt test depends on this, as it looks before the tool has
        // made its output folder.
        std::vector<std::string> names;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            names.push_back(fs::relative(it->path(), folder, error).string());
        // Directory order is unspecified, so the names are sorted to compare with fixed lists. The
        // order is by byte, and '.' comes before '/': "04-circle-in.webp" stands ahead of
        // "04-circle-in/frame-00.png".
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared ahead of dir_, which refers to a path this object holds: members are
    // initialised in the order of declaration.
    morvex::render::fixtures::ScratchFolder scratch_{"morvex-render"};
    const fs::path& dir_ = scratch_.path();
};

// Red rises from left to right and green from top to bottom, so a flipped or mirrored picture does
// not compare equal. The seed shifts only blue, which makes two pictures of one size differ. As x
// < w, red stays below 255: at w = 64 the last column has 63 × 255 / 64 = 251.
Rgb Gradient(int w, int h, int seed)
{
    Rgb p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.insert(p.pixels.end(), {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                                             static_cast<std::uint8_t>((x * y + seed) % 256)});
    return p;
}

// One flat colour leaves a pixel predictable even after scaling, a palette or lossy coding, where
// a gradient could not be checked against a fixed value.
Rgb Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Rgb p{w, h, {}};
    for (int i = 0; i < w * h; ++i) p.pixels.insert(p.pixels.end(), {r, g, b});
    return p;
}

bool HaveSuite() { return fs::is_directory(MORVEX_BMPSUITE); }

// Compares the tool's files with frames taken straight from the plug-in, choosing one transition
// by index and the other by name. The size asked for is that of the pictures themselves, so
// nothing is scaled and the comparison can be exact. The odd width also exercises row padding: 381
// bytes become 384.
TEST_F(RenderTool, BmpSuitePairGivesThePlugInsFramesAsPngAndWebp)
{
    ASSERT_TRUE(HaveSuite()) << "no BMP suite at " << MORVEX_BMPSUITE;
    const fs::path from_file = fs::path(MORVEX_BMPSUITE) / "g/rgb24.bmp";
    const fs::path to_file = fs::path(MORVEX_BMPSUITE) / "g/pal8.bmp";
    // The 24-bit file's body is the packed picture the plug-in takes.
    const std::vector<std::uint8_t> from_bmp = FileBytes(from_file);
    // Drops the 14-byte file header; what follows starts with the 40-byte picture header.
    const std::vector<std::uint8_t> from(from_bmp.begin() + 14, from_bmp.end());
    const Rgb to = ReadPal8(to_file);
    const std::uint32_t b = 6;
    const Result r = Run({from_file, to_file, "--transition", "4", "--transition", "horizontal-random-bars",
                          "--frames", std::to_string(b), "--size", "127x64", "--out", dir_ / "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected_files = {
        "04-circle-in", "04-circle-in.webp", "04-circle-in/frame-00.png", "04-circle-in/frame-01.png",
        "04-circle-in/frame-02.png", "04-circle-in/frame-03.png", "04-circle-in/frame-04.png",
        "04-circle-in/frame-05.png", "19-horizontal-random-bars", "19-horizontal-random-bars.webp",
        "19-horizontal-random-bars/frame-00.png", "19-horizontal-random-bars/frame-01.png",
        "19-horizontal-random-bars/frame-02.png", "19-horizontal-random-bars/frame-03.png",
        "19-horizontal-random-bars/frame-04.png", "19-horizontal-random-bars/frame-05.png", "transitions.png"};
    // The whole tree is compared, so a file too many fails as surely as a missing one.
    EXPECT_EQ(Listing(dir_ / "out"), expected_files);

    for (const auto& [index, stem] : {std::make_pair(4, "04-circle-in"), std::make_pair(19, "19-horizontal-random-bars")}) {
        // The plug-in is handed the palette picture already expanded to 24 bits. The frames agree
        // only if the tool looks up the same colours in the colour table.
        const std::vector<Rgb> frames = PluginFrames(from, MakeDib(to, false), index, b);
        for (std::uint32_t a = 0; a < b; ++a) {
            const Rgb png = ReadPngFile(dir_ / "out" / stem / ("frame-0" + std::to_string(a) + ".png"));
            EXPECT_EQ(png.width, 127);
            EXPECT_EQ(png.height, 64);
            EXPECT_TRUE(png == frames[a]) << stem << " frame " << a;
        }
        ExpectAnimation(dir_ / "out" / (std::string(stem) + ".webp"), DibPixels(from.data()), frames, to);
    }
}

// The same comparison for other formats. The plug-in gets one picture stored top row first and the
// other bottom row first, so both layouts go through it.
TEST_F(RenderTool, PngAndJpegInputsGiveThePlugInsFramesAsBmp)
{
    const Rgb from = Gradient(64, 40, 0);
    WritePngFile(dir_ / "from.png", from);
    WriteJpegFile(dir_ / "to.jpg", Gradient(64, 40, 99));
    const Rgb to = ReadJpegFile(dir_ / "to.jpg");  // what any libjpeg reader sees
    const std::uint32_t b = 5;
    const Result r = Run({dir_ / "from.png", dir_ / "to.jpg", "--transition", "wipe-left-down", "--frames", "5",
                          "--format", "bmp", "--size", "64x40", "--out", dir_ / "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Rgb> frames = PluginFrames(MakeDib(from, true), MakeDib(to, false), 9, b);
    for (std::uint32_t a = 0; a < b; ++a) {
        const std::vector<std::uint8_t> bmp = FileBytes(dir_ / "out/09-wipe-left-down" / ("frame-0" + std::to_string(a) + ".bmp"));
        // 54 is the length of the two headers, 14 + 40. A file without pixels stops the test here,
        // before the header bytes are indexed.
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        // The file header's size field has to agree with the real length, which would catch a
        // wrong size calculation that the pixel comparison cannot see.
        EXPECT_EQ(U32(&bmp[2]), bmp.size());
        EXPECT_TRUE(DibPixels(bmp.data() + 14) == frames[a]) << "frame " << a;
    }
    ExpectAnimation(dir_ / "out/09-wipe-left-down.webp", from, frames, to);
}

// Both pictures are painted at the slideshow's default size (the
// orientation most pictures have, even sides, no larger than the largest
// picture needs), or at --size, or with --max-size 0 at the from-picture's
// own; each is fitted to it as --fit says.
TEST_F(RenderTool, PaintsAtTheSlideshowsSizeAndFit)
{
    struct Size {
        // Sizes of the two inputs, options added to the common ones, and the frame size expected.
        int from_width, from_height, to_width, to_height;
        std::vector<std::string> options;
        int width, height;
    };
    // The default shape is 16:9 with even sides. For 60 x 40, a height of 40 would need a width of
    // 71.1, and 70 is expected; a limit of 32 gives 32 × 9 / 16 = 18. With --max-size 0 the odd 63
    // x 41 is kept as it is.
    const Size sizes[] = {
        {60, 40, 25, 30, {}, 70, 40},         // a landscape and a portrait: landscape, 16:9
        {40, 60, 30, 50, {}, 40, 70},         // both portrait; not 40 x 60 (the from-picture's)
        {63, 41, 20, 20, {"--max-size", "0"}, 63, 41},
        {64, 40, 64, 40, {"--max-size", "32"}, 32, 18},
        {60, 40, 25, 30, {"-s", "50x50"}, 50, 50},
    };
    for (const Size& c : sizes) {
        SCOPED_TRACE(std::to_string(c.from_width) + "x" + std::to_string(c.from_height));
        WritePngFile(dir_ / "from.png", Gradient(c.from_width, c.from_height, 0));
        WritePngFile(dir_ / "to.png", Gradient(c.to_width, c.to_height, 7));
        // One frame, no animation and no sheet: the frame is the only picture written, and its
        // size is all that is checked.
        std::vector<std::string> args = {dir_ / "from.png", dir_ / "to.png", "-t", "0", "-b", "1", "--animation", "none",
                                         "--no-sheet", "-o", dir_ / "out"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Rgb frame = ReadPngFile(dir_ / "out/00-horizontal-slide-in/frame-00.png");
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(frame.height, c.height);
        // Without this a later case could read the frame an earlier one left.
        fs::remove_all(dir_ / "out");
    }

    // A portrait to-picture in the landscape frame (56 x 32), at its
    // left edge: covered, contained on the background, or on its own blur
    // (blue dimmed to 55 %).
    struct Fitted {
        // The --fit value and the colour expected at the left edge of the to-picture.
        const char* fit;
        std::uint8_t red, green, blue;
    };
    // An 18 x 32 picture contained in 56 x 32 keeps its size and leaves (56 - 18) / 2 = 19 columns
    // on each side, so the left edge shows the white background. Blurred, the edge is the
    // picture's blue dimmed: 255 × 0.55 = 140.
    const Fitted fits[] = {{"cover", 0, 0, 255}, {"contain", 255, 255, 255}, {"blur", 0, 0, 140}};
    // Green appears in none of the expected colours, so a pixel of the from-picture cannot be
    // mistaken for a right answer.
    WritePngFile(dir_ / "from.png", Solid(32, 18, 0, 255, 0));
    WritePngFile(dir_ / "to.png", Solid(18, 32, 0, 0, 255));
    for (const Fitted& c : fits) {
        SCOPED_TRACE(c.fit);
        const Result r = Run({dir_ / "from.png", dir_ / "to.png", "-t", "0", "-b", "1", "--no-sheet", "--format", "none",
                              "--fit", c.fit, "--background", "white", "-o", dir_ / "out"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::uint32_t loops;
        const std::vector<AnimationFrame> animation = ReadWebpAnimation(dir_ / "out/00-horizontal-slide-in.webp", loops);
        ASSERT_FALSE(animation.empty());
        // The animation ends by holding the to-picture as it was fitted, which makes the last
        // frame the one to look at.
        const Rgb& to = animation.back().picture;
        ASSERT_EQ(to.width, 56);
        ASSERT_EQ(to.height, 32);
        // First pixel of row 16, halfway down the 32 rows: byte 3 × 16 × 56 = 2688.
        const std::uint8_t* left = &to.pixels[3 * static_cast<std::size_t>(16 * to.width)];
        EXPECT_NEAR(left[0], c.red, 2);
        EXPECT_NEAR(left[1], c.green, 2);
        EXPECT_NEAR(left[2], c.blue, 2);
        fs::remove_all(dir_ / "out");
    }
}

// Runs the tool with no pictures and no transition named, so its defaults decide what is written:
// one animation for each transition and the sheet, but no frame folders.
TEST_F(RenderTool, BuiltInPicturesGiveTheSheetAndAnAnimationPerTransition)
{
    std::string stdout_text;
    {
        // Started without --quiet and with both streams joined in one pipe, because the lines it
        // prints are checked below, whichever stream they come on.
        std::string command = std::string("'") + MORVEX_RENDER_TOOL + "' --out '" + (dir_ / "out").string() + "' 2>&1";
        std::FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) stdout_text.append(buffer, n);
        // The pipe is read to its end before it is closed; closing waits for the tool and gives 0
        // only for a successful exit.
        ASSERT_EQ(pclose(p), 0) << stdout_text;
    }
    const std::vector<std::string> files = Listing(dir_ / "out");
    std::vector<std::string> expected;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        char stem[8];
        std::snprintf(stem, sizeof stem, "%02d-", i);
        expected.push_back(stem + std::string(morvex::kTransitionList[i].slug) + ".webp");
    }
    // The letter t sorts after the digits the other names start with, so the sheet comes last in
    // the sorted listing.
    expected.push_back("transitions.png");
    EXPECT_EQ(files, expected);
    // It says what it wrote: a line per file.
    for (const std::string& f : files) EXPECT_NE(stdout_text.find("wrote " + (dir_ / "out" / f).string()), std::string::npos) << f;
    const Rgb sheet = ReadPngFile(dir_ / "out/transitions.png");
    EXPECT_GT(sheet.width, 7 * 160);
    EXPECT_GT(sheet.height, NPI_TRANSITION_COUNT * 100);
}

// The sheet's rows, counted down the from-column: with a solid red
// from-picture and a solid blue to-picture each row shows one red and one
// blue cell.
TEST_F(RenderTool, ContactSheetHasARowPerTransition)
{
    WritePngFile(dir_ / "red.png", Solid(32, 20, 255, 0, 0));
    WritePngFile(dir_ / "blue.png", Solid(32, 20, 0, 0, 255));
    const Result r = Run({dir_ / "red.png", dir_ / "blue.png", "-b", "4", "--format", "none", "--out", dir_ / "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgb sheet = ReadPngFile(dir_ / "out/transitions.png");
    // An exact match is possible because the sheet is a PNG, which loses nothing.
    auto is = [&](int x, int y, int red, int green, int blue) {
        const std::uint8_t* p =
            &sheet.pixels[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) + static_cast<std::size_t>(x))];
        return p[0] == red && p[1] == green && p[2] == blue;
    };
    // Counts the separate stretches of a colour down one column. A pixel counts only if it matches
    // and the one above does not, so a cell counts once however tall it is.
    auto runs = [&](int x, int red, int green, int blue) {
        int count = 0;
        for (int y = 0; y < sheet.height; ++y)
            if (is(x, y, red, green, blue) && (y == 0 || !is(x, y - 1, red, green, blue))) ++count;
        return count;
    };
    // The two columns are found along the middle row rather than from a known layout, which relies
    // on that row passing through a line of cells.
    const int mid = sheet.height / 2;
    int red_x = -1, blue_x = -1;
    for (int x = 0; x < sheet.width; ++x) {
        // The first red pixel from the left marks the from-column, while blue_x is overwritten
        // until the last blue pixel, the right edge of the to-column. Ten pixels inwards from each
        // lies inside the cell, away from its border.
        if (red_x < 0 && is(x, mid, 255, 0, 0)) red_x = x + 10;
        if (is(x, mid, 0, 0, 255)) blue_x = x - 10;
    }
    // Either position stays at -1 if its colour was not met, and must not be used to index the
    // sheet.
    ASSERT_GE(red_x, 0);
    ASSERT_GE(blue_x, 0);
    EXPECT_EQ(runs(red_x, 255, 0, 0), NPI_TRANSITION_COUNT);
    EXPECT_EQ(runs(blue_x, 0, 0, 255), NPI_TRANSITION_COUNT);
}

// Each plug-in's transitions carry that plug-in's own names: slugs and
// descriptions from its string table where it has them, else slugs made
// from its names and no description; never morvex's for the same index.
// Both modes take them by those slugs.
TEST_F(RenderTool, NamesTransitionsAsThePlugInLoadedDoes)
{
    // One line of the --list output taken apart. description is empty where the line has none in
    // brackets.
    struct Row {
        int index;
        int max_frames;
        std::string slug, name, description;
        bool operator==(const Row& o) const
        {
            return index == o.index && max_frames == o.max_frames && slug == o.slug && name == o.name &&
                   description == o.description;
        }
    };
    struct Case {
        const char* plugin;
        std::vector<Row> rows;
    };
    // Both plug-ins have the same three names. In the second, index 0 has its own slug and
    // description, index 1 a description only, so its slug is still made from "Colour Flash", and
    // index 2 neither.
    const Case cases[] = {
        {MORVEX_OTHER_PLUGIN,
         {{0, 10, "curtain-drop", "Curtain Drop", ""},
          {1, 12, "colour-flash", "Colour Flash", ""},
          {2, 31, "plain-cut", "Plain Cut", ""}}},
        {MORVEX_OTHER_PLUGIN_STRINGS,
         {{0, 10, "drop", "Curtain Drop", "a curtain falls over the picture"},
          {1, 12, "colour-flash", "Colour Flash", "the picture flashes white"},
          {2, 31, "plain-cut", "Plain Cut", ""}}},
    };
    Setup loud;
    loud.quiet = false;
    // The catalogue's rows: "INDEX  up to N frames  SLUG  NAME[  (DESCRIPTION)]".
    const auto listed = [&](const std::string& plugin) {
        const Result r = Run({"--list", "--plugin", plugin}, loud);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<Row> rows;
        std::istringstream text(r.out);
        std::string line;
        // Stops at the first empty line after the rows, so text that follows the catalogue is not
        // parsed.
        while (std::getline(text, line) && !line.empty()) {
            Row row;
            int at = 0;
            // %n is not counted in sscanf's result, hence 2 for the two numbers. It is stored only
            // if the word "frames" matched as well, so at still being 0 tells a line of some other
            // shape, which is skipped.
            if (std::sscanf(line.c_str(), "%d up to %d frames %n", &row.index, &row.max_frames, &at) != 2 || at == 0)
                continue;
            std::istringstream rest(line.substr(static_cast<std::size_t>(at)));
            std::string tail;
            // The slug is a single word. The spaces after it are skipped so that the name does not
            // begin with them.
            rest >> row.slug >> std::ws;
            std::getline(rest, tail);
            const std::size_t open = tail.find("  (");
            row.name = tail.substr(0, open);
            // Skips the two spaces and the bracket, and leaves out the closing one. For "Plain Cut
            // (x)", 14 characters with open = 9, it takes 14 - 9 - 4 = 1 character from position
            // 12: "x".
            if (open != std::string::npos) row.description = tail.substr(open + 3, tail.size() - open - 4);
            rows.push_back(row);
        }
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        const std::vector<Row> rows = listed(c.plugin);
        // The text after << is put together only if the comparison fails; it lists the rows that
        // were really read.
        EXPECT_TRUE(rows == c.rows) << [&] {
            std::string shown;
            for (const Row& row : rows) shown += row.slug + " | " + row.name + " | " + row.description + "\n";
            return shown;
        }();
        // The slug just read from the catalogue must be accepted by -t and must also name the
        // output, after the two-digit index.
        const std::string slug = c.rows[0].slug;
        const Result preview = Run({"--plugin", c.plugin, "-t", slug, "-b", "2", "--no-sheet", "-o", dir_ / "out"});
        EXPECT_EQ(preview.status, 0) << preview.err;
        EXPECT_EQ(Listing(dir_ / "out"), (std::vector<std::string>{"00-" + slug + ".webp"}));
        fs::remove_all(dir_ / "out");
        const Result plan = Run({"slideshow", "--built-in", "--plugin", c.plugin, "--dry-run", "-o", dir_ / "show.mkv"}, loud);
        EXPECT_EQ(plan.status, 0) << plan.err;
        // The spaces on both sides demand the whole slug: " drop " is not found inside
        // "curtain-drop".
        for (const Row& row : c.rows) EXPECT_NE(plan.out.find(" " + row.slug + " "), std::string::npos) << plan.out;
    }
    // This build's own library carries its catalogue's slugs and descriptions.
    const std::vector<Row> own = listed(MORVEX_PLUGIN_LIBRARY);
    // Stops here on a wrong count, as the loop indexes both lists together.
    ASSERT_EQ(own.size(), static_cast<std::size_t>(morvex::kTransitionCount));
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        EXPECT_EQ(own[static_cast<std::size_t>(i)].slug, morvex::kTransitionList[i].slug);
        EXPECT_EQ(own[static_cast<std::size_t>(i)].description, morvex::kTransitionList[i].description);
    }
}

// Conventional command lines: --opt=value, bundled short options and
// values, "--" before pictures whose names start with "-", "-" for
// standard input, -j 0.
TEST_F(RenderTool, AcceptsConventionalCommandLines)
{
    WritePngFile(dir_ / "-from.png", Gradient(24, 16, 0));
    WritePngFile(dir_ / "to.png", Gradient(24, 16, 9));
    const std::string out = (dir_ / "out").string();
    struct Case {
        std::vector<std::string> args;
        Setup setup;
    };
    const std::string from = (dir_ / "-from.png").string(), to = (dir_ / "to.png").string();
    Setup piped;
    // The from-picture reaches the tool through its standard input, where the second case names it
    // as "-".
    piped.input = from;
    // Two spellings of one request: three frames of transition 0 as BMP files and nothing else.
    // Both are held to the same listing.
    const Case cases[] = {
        {{"--frames=3", "--transition=0", "--animation=none", "--no-sheet", "--format=bmp", "--out=" + out, "--", from, to}, {}},
        {{"-b3", "-t0", "-j0", "--animation", "none", "--no-sheet", "--format", "bmp", "-o" + out, "-", to}, piped},
    };
    for (const Case& c : cases) {
        // Clears the first case's files, which would otherwise satisfy the second.
        fs::remove_all(out);
        const Result r = Run(c.args, c.setup);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Listing(out), (std::vector<std::string>{"00-horizontal-slide-in", "00-horizontal-slide-in/frame-00.bmp",
                                                         "00-horizontal-slide-in/frame-01.bmp",
                                                         "00-horizontal-slide-in/frame-02.bmp"}));
    }
    Setup loud;
    loud.quiet = false;
    const Result version = Run({"--version"}, loud);
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(version.out.rfind("morvex-render ", 0), 0u) << version.out;
}

// A GIF animation with the timing asked for, a lossy WebP, JPEG frames.
TEST_F(RenderTool, WritesGifLossyWebpAndJpegFramesWithTheTimingAskedFor)
{
    const Rgb from = Solid(40, 30, 250, 20, 20), to = Solid(40, 30, 20, 20, 250);
    WritePngFile(dir_ / "from.png", from);
    WritePngFile(dir_ / "to.png", to);
    Result r = Run({dir_ / "from.png", dir_ / "to.png", "-t", "wipe-right", "-b", "4", "--animation", "gif",
                    "--duration", "0.4", "--hold", "0.5", "--loop", "3", "--format", "jpeg", "--no-sheet", "-s", "40x30",
                    "-o", dir_ / "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> frames = {"07-wipe-right/frame-00.jpg", "07-wipe-right/frame-01.jpg",
                                             "07-wipe-right/frame-02.jpg", "07-wipe-right/frame-03.jpg"};
    for (const std::string& f : frames) {
        const Rgb jpeg = ReadJpegFile(dir_ / "out" / f);
        EXPECT_EQ(jpeg.width, 40);
        EXPECT_EQ(jpeg.height, 30);
    }
    const GifInfo gif = ReadGif(dir_ / "out/07-wipe-right.gif");
    EXPECT_EQ(gif.width, 40);
    EXPECT_EQ(gif.page_height, 30);
    // The from-picture's hold, four frames of 0.4 s / 4 = 100 ms each, and the to-picture's hold.
    EXPECT_EQ(gif.delays_ms, (std::vector<int>{500, 100, 100, 100, 100, 500}));
    EXPECT_EQ(gif.loop, 3);
    // The first page is the from-picture, near enough for a palette.
    ASSERT_GE(gif.first_page.size(), 3u);
    EXPECT_NEAR(gif.first_page[0], 250, 8);
    EXPECT_NEAR(gif.first_page[2], 20, 8);

    // No timing is given this time, so the defaults apply: four frames of 250 ms between two holds
    // of 800 ms, 2600 ms in all.
    r = Run({dir_ / "from.png", dir_ / "to.png", "-t", "7", "-b", "4", "--quality", "60", "--format", "none",
             "--no-sheet", "-o", dir_ / "lossy"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint32_t loops = 9;
    const std::vector<AnimationFrame> webp = ReadWebpAnimation(dir_ / "lossy/07-wipe-right.webp", loops);
    ASSERT_FALSE(webp.empty());
    EXPECT_EQ(webp.back().end_ms, 800 + 4 * 250 + 800);
    // At 1900 ms, 100 ms into the closing hold, which runs from 1800 to 2600.
    const Rgb* last = ShownAt(webp, 800 + 4 * 250 + 100);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->pixels[2], 250, 10) << "lossy, but still the to-picture";
}

// A rerun replaces the tool's own files in a frame folder and removes the
// frames an earlier, longer run left, but nothing else there.
TEST_F(RenderTool, RerunReplacesOnlyItsOwnFiles)
{
    WritePngFile(dir_ / "a.png", Gradient(20, 10, 0));
    WritePngFile(dir_ / "b.png", Gradient(20, 10, 5));
    const fs::path folder = dir_ / "out/00-horizontal-slide-in";
    fs::create_directories(folder);
    // The run writes two frames over these. frame-00.png must be replaced and frame-09.png removed
    // as left over, while frame-1.png, with a single digit, does not follow the tool's naming and
    // has to stay along with the notes.
    for (const char* name : {"notes.txt", "frame-00.png", "frame-09.png", "frame-1.png"}) std::ofstream(folder / name) << "mine";
    const Result r = Run({dir_ / "a.png", dir_ / "b.png", "-t0", "-b2", "--animation=none", "--no-sheet", "-o", dir_ / "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"frame-00.png", "frame-01.png", "frame-1.png", "notes.txt"}));
    // The listing alone cannot tell whether the file was replaced; the text "mine" would not
    // decode as a PNG 20 pixels wide.
    EXPECT_EQ(ReadPngFile(folder / "frame-00.png").width, 20);
}

// A write that fails names the output (not its hidden temporary) and the
// system's reason, and leaves no temporary behind.
TEST_F(RenderTool, WriteErrorsNameTheOutputAndTheReason)
{
    // A 24-bit BMP of this size takes 300 × 3 × 200 + 54 = 180054 bytes, far beyond the limit set
    // below.
    WritePngFile(dir_ / "a.png", Gradient(300, 200, 0));
    WritePngFile(dir_ / "b.png", Gradient(300, 200, 5));
    Setup limited;
    // Going over the limit normally ends a process with SIGXFSZ. Ignored, the signal leaves the
    // write to fail with an error the tool can report, and an ignored signal stays ignored across
    // exec.
    limited.shell = "trap '' XFSZ; ulimit -f 20;";  // files up to 10 KiB, then EFBIG
    const Result r = Run({dir_ / "a.png", dir_ / "b.png", "-t0", "-b2", "--animation=none", "--no-sheet", "--format=bmp",
                          "-o", dir_ / "out"},
                         limited);
    EXPECT_EQ(r.status, 1);
    // The frame's number is left open after "frame-0", since either of the two may be the first to
    // fail.
    EXPECT_NE(r.err.find((dir_ / "out/00-horizontal-slide-in/frame-0").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    // The folder's own name has no dot, so any name with one is a file that stayed behind,
    // finished or temporary.
    for (const std::string& name : Listing(dir_ / "out")) EXPECT_EQ(name.find('.'), std::string::npos) << name;
}

// The estimate --verbose gives is an upper bound of the peak, and not a
// wild one.
TEST_F(RenderTool, MemoryEstimateBoundsTheMeasuredPeak)
{
#if defined(MORVEX_SANITIZED)
    GTEST_SKIP() << "sanitizers change the memory a run takes";
#endif
    WritePngFile(dir_ / "a.png", Gradient(800, 600, 0));
    WritePngFile(dir_ / "b.png", Gradient(800, 600, 5));
    // Spawned rather than run through the shell so that wait4 reports the memory of the tool's
    // process itself.
    const pid_t child =
        Spawn({dir_ / "a.png", dir_ / "b.png", "-b", "8", "-j", "3", "--format", "none", "-v", "-o", dir_ / "out"});
    ASSERT_GT(child, 0);
    int raw = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &raw, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const std::vector<std::uint8_t> err = FileBytes(dir_ / "stderr");
    const std::string text(err.begin(), err.end());
    const std::size_t at = text.find("estimated peak memory ");
    ASSERT_NE(at, std::string::npos) << text;
    // 22 is the length of the phrase searched for, trailing space included; atof reads the number
    // and stops at the unit.
    const double estimate_mib = std::atof(text.c_str() + at + 22);
    ASSERT_NE(text.find("MiB", at), std::string::npos) << text;
    // Linux gives ru_maxrss in kilobytes, so dividing by 1024 gives the unit of the estimate.
    const double measured_mib = static_cast<double>(usage.ru_maxrss) / 1024;
    // The bound has 10 % to spare, and the estimate may be at most two and a half times the peak.
    // An estimate of 100 MiB passes for a measured peak between 40 and 110.
    EXPECT_LE(measured_mib, estimate_mib * 1.1) << text;
    EXPECT_GE(measured_mib, estimate_mib / 2.5) << text;
}

struct Interrupt {
    const char* label;
    int signal;
    int status;
};

// googletest finds this by the argument's type and prints the label where it would otherwise dump
// the bytes of the struct.
void PrintTo(const Interrupt& c, std::ostream* os) { *os << c.label; }

class RenderToolInterrupted : public RenderTool, public testing::WithParamInterface<Interrupt> {};

// A signal after the first frame is written removes every temporary the
// run made and ends it with 128 + the signal.
TEST_P(RenderToolInterrupted, LeavesNoTemporaryAndExitsWith128PlusTheSignal)
{
    // Large pictures and many frames keep the tool busy. It has to be still running when the
    // signal arrives, as a run already finished would exit with 0 and fail the status check.
    WritePngFile(dir_ / "from.png", Gradient(1200, 900, 0));
    WritePngFile(dir_ / "to.png", Gradient(1200, 900, 50));
    const fs::path out = dir_ / "out";
    const pid_t child = Spawn({dir_ / "from.png", dir_ / "to.png", "-b", "31", "-j", "2", "-o", out});
    ASSERT_GT(child, 0);
    // Wait for a finished frame inside a hidden staging folder.
    bool started = false;
    // Looks every 5 ms and gives up after 6000 tries, at least 30 seconds, so a tool that never
    // writes a frame cannot hang the test.
    for (int i = 0; i < 6000 && !started; ++i) {
        for (const std::string& name : Listing(out))
            if (name.find("/frame-00.png") != std::string::npos) started = true;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Sent whether or not a frame was seen, and the child is waited for before started is checked,
    // so a failing test does not leave the tool running.
    kill(child, GetParam().signal);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(started) << "no frame was written";
    // The tool must catch the signal, clean up and exit by itself; a process the signal had killed
    // outright would fail here.
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal, not by the tool";
    EXPECT_EQ(WEXITSTATUS(raw), GetParam().status);
    // Looks for a dot at the start of a name or of any part of its path, which marks hidden
    // entries. Finished files such as an animation ending in .webp may remain.
    for (const std::string& name : Listing(out))
        EXPECT_EQ(name.find('.') == 0 || name.find("/.") != std::string::npos, false) << name << " was left behind";
    const std::vector<std::uint8_t> err = FileBytes(dir_ / "stderr");
    EXPECT_NE(std::string(err.begin(), err.end()).find("interrupted"), std::string::npos);
}

// The expected statuses are 128 + 2, 128 + 15 and 128 + 1. The label becomes part of the test's
// name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Signals, RenderToolInterrupted,
                         testing::Values(Interrupt{"Sigint", SIGINT, 130}, Interrupt{"Sigterm", SIGTERM, 143},
                                         Interrupt{"Sighup", SIGHUP, 129}),
                         [](const testing::TestParamInfo<Interrupt>& param) { return std::string(param.param.label); });

struct BadInput {
    const char* label;
    // "@" stands for the test's folder, "%" for the suite's, "{count}" for
    // the number of transitions.
    std::vector<std::string> args;
    // Pieces that must all appear in the error line, with the same placeholders as in args.
    std::vector<std::string> message;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

class RenderToolBadInput : public RenderTool, public testing::WithParamInterface<BadInput> {};

// Each case gives one bad command line. The tool must fail with a single line under its own name,
// containing the expected pieces, and must leave the folder as it found it.
TEST_P(RenderToolBadInput, FailsWithOneLineAndWritesNothing)
{
    const BadInput& c = GetParam();
    std::vector<std::string> args;
    bool needs_suite = false;
    // Fills in the placeholders: "@" and "%" count only as the first character, "{count}" anywhere
    // but once. It also notes whether the suite is needed, so the arguments have to be expanded
    // before that is tested.
    auto expand = [&](std::string s) {
        if (const std::size_t at = s.find("{count}"); at != std::string::npos)
            s.replace(at, 7, std::to_string(NPI_TRANSITION_COUNT));
        if (s.rfind("@", 0) == 0) s = (dir_ / s.substr(1)).string();
        if (s.rfind("%", 0) == 0) {
            needs_suite = true;
            s = std::string(MORVEX_BMPSUITE) + "/" + s.substr(1);
        }
        return s;
    };
    for (const std::string& a : c.args) args.push_back(expand(a));
    if (needs_suite) {
        ASSERT_TRUE(HaveSuite()) << "no BMP suite at " << MORVEX_BMPSUITE;
    }

    // Inputs the cases use.
    WritePngFile(dir_ / "good.png", Gradient(16, 12, 1));
    std::vector<std::uint8_t> png = FileBytes(dir_ / "good.png");
    // Sixty bytes keep the PNG signature and the header chunk, 8 + 25 = 33 bytes, so the file is
    // recognised and its size can be read, but the rest breaks off.
    std::ofstream(dir_ / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 60);
    WriteJpegFile(dir_ / "good.jpg", Gradient(64, 48, 2));
    std::vector<std::uint8_t> jpg = FileBytes(dir_ / "good.jpg");
    std::ofstream(dir_ / "cut.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpg.data()), static_cast<std::streamsize>(jpg.size() / 2));
    std::ofstream(dir_ / "notes.txt") << "not a picture\n";
    std::ofstream(dir_ / "a-file") << "x";
    // A WebP side can be at most 16383 pixels, so a picture 16400 wide cannot become one at its
    // own size.
    WritePngFile(dir_ / "wide.png", Gradient(16400, 2, 3));
    // A folder stands under the very name an animation is to take, so moving the finished file
    // there fails. Its parent also serves as the folder given in place of a picture.
    fs::create_directories(dir_ / "taken/00-horizontal-slide-in.webp/inside");
    // Taken after all the inputs are made and before the tool runs, so that any difference later
    // is the tool's doing.
    const std::vector<std::string> before = Listing(dir_);

    const Result r = Run(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("morvex-render: ", 0), 0u) << r.err;
    for (const std::string& m : c.message) EXPECT_NE(r.err.find(expand(m)), std::string::npos) << r.err;
    std::vector<std::string> after = Listing(dir_);
    // These two are made by Run itself to capture the output and did not exist when the first
    // listing was taken.
    after.erase(std::remove_if(after.begin(), after.end(), [](const std::string& n) { return n == "stdout" || n == "stderr"; }),
                after.end());
    EXPECT_EQ(after, before) << "something was left behind";
}

// Several values lie just past a limit: 0 and 32 frames around 1 to 31, a hold of 61 s over 60, a
// width of 16384 over WebP's 16383, and {count}, one more than the last index. At 8000 x 8000 a
// single 24-bit picture takes 192 million bytes, well over the 64M allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderToolBadInput,
    testing::Values(
        BadInput{"MissingFile", {"@none.bmp", "@good.png", "-o", "@out"}, {"@none.bmp: cannot open"}},
        BadInput{"TruncatedBmp", {"%b/shortfile.bmp", "@good.png", "-o", "@out"}, {"%b/shortfile.bmp: truncated"}},
        BadInput{"BrokenBmpHeader", {"@good.png", "%b/badheadersize.bmp", "-o", "@out"}, {"badheadersize.bmp: unsupported BMP header"}},
        BadInput{"EmbeddedJpegBmp", {"%q/rgb24jpeg.bmp", "@good.png", "-o", "@out"}, {"rgb24jpeg.bmp: unsupported BMP variant"}},
        BadInput{"HugeBmp", {"%b/reallybig.bmp", "@good.png", "-o", "@out"}, {"reallybig.bmp: ", "too large"}},
        BadInput{"TruncatedPng", {"@cut.png", "@good.png", "-o", "@out"}, {"@cut.png: broken or truncated PNG file"}},
        BadInput{"TruncatedJpeg", {"@good.png", "@cut.jpg", "-o", "@out"}, {"@cut.jpg: broken or truncated JPEG file"}},
        BadInput{"NotAPicture", {"@notes.txt", "@good.png", "-o", "@out"}, {"@notes.txt: unsupported file format"}},
        BadInput{"UnknownTransitionIndex", {"@good.png", "@good.png", "-t", "{count}", "-o", "@out"}, {"--transition {count}: unknown transition"}},
        BadInput{"UnknownTransitionName", {"-t", "fade", "-o", "@out"}, {"--transition fade: unknown transition"}},
        BadInput{"FolderAsPicture", {"@taken", "@good.png", "-o", "@out"}, {"@taken: is a folder, not a picture"}},
        BadInput{"NoFrames", {"-b", "0", "-o", "@out"}, {"--frames 0: ", "1 to 31"}},
        BadInput{"TooManyFrames", {"-b", "32", "-o", "@out"}, {"--frames 32: ", "1 to 31"}},
        BadInput{"OutputUnderAFile", {"-o", "@a-file/out"}, {"@a-file/out: cannot create the output folder"}},
        BadInput{"OutputNameTaken", {"-t", "0", "-b", "2", "-o", "@taken"}, {"@taken/00-horizontal-slide-in.webp: cannot rename"}},
        BadInput{"MissingPlugin", {"--plugin", "@nothing.so", "-o", "@out"}, {"@nothing.so: cannot load the plug-in"}},
        // Size limits of the chosen formats, before anything is painted.
        BadInput{"TooWideForWebp", {"@good.png", "@good.png", "--size", "16384x16", "-o", "@out"}, {"--animation: ", "too large for WebP"}},
        BadInput{"TooWideForWebpFromThePicture", {"@wide.png", "@good.png", "--max-size", "0", "-t", "0", "-o", "@out"}, {"16400 x 2", "too large for WebP"}},
        BadInput{"MissingFont", {"--font", "@none.ttf", "-o", "@out"}, {"@none.ttf: cannot open the font"}},
        BadInput{"NotAFont", {"--font", "@notes.txt", "-o", "@out"}, {"@notes.txt: not a font"}},
        BadInput{"OverTheMemoryBudget", {"@good.png", "@good.png", "--size", "8000x8000", "--memory", "64M", "-o", "@out"}, {"needs about", "--memory"}},
        // The command line: values, unknown options, arguments an action ignores.
        BadInput{"ListWithFrames", {"--list", "-b7"}, {"--frames: does nothing with --list"}},
        BadInput{"QualityWithoutLossyOutput", {"@good.png", "@good.png", "--animation", "gif", "--quality", "50"}, {"--quality: only applies"}},
        BadInput{"HoldWithoutAnimation", {"@good.png", "@good.png", "--animation=none", "--hold=2"}, {"--hold: only applies to an animation"}},
        BadInput{"NothingToWrite", {"--animation", "none", "--no-sheet"}, {"nothing to write"}},
        BadInput{"SizeAndMaxSize", {"--size", "64x48", "--max-size", "100"}, {"--max-size: cannot be combined with --size"}},
        BadInput{"BothFromStandardInput", {"-", "-"}, {"standard input can give only one"}},
        // What the preview's animations can hold of the shared options' values.
        BadInput{"HoldLongerThanAnAnimationHolds", {"--hold", "61"}, {"--hold 61: an animation holds its pictures 0 to 60 seconds"}},
        BadInput{"DurationTooShortForAnAnimation", {"--duration", "0"}, {"--duration 0: an animation's frames last 0.02 to 60"}},
        BadInput{"QualityZero", {"@good.png", "@good.png", "--quality", "0"}, {"--quality 0: the quality must be 1 to 100"}},
        BadInput{"ToolFadeIsForSlideshows", {"-t", "4,crossfade", "-o", "@out"}, {"--transition crossfade: only a slideshow takes it"}}),
    [](const testing::TestParamInfo<BadInput>& param) { return std::string(param.param.label); });

}  // namespace
