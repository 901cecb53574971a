#include "tools/render/input/picture_input.h"

#include <vips/vips8>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "tools/render/input/bmp_reader.h"
#include "tools/render/cli/render_error.h"

namespace morvex::render {
namespace {

using vips::VError;
using vips::VImage;

// Set when libvips says that computing part of a picture failed; see
// Decode.
std::atomic<bool> tile_failed{false};

void QuietLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    if (message != nullptr && std::strstr(message, "error in tile") != nullptr) tile_failed = true;
}

}  // namespace

// Loaders that libvips's authors mark untrusted (the ImageMagick route,
// PDF, SVG, ...) are blocked: the tool takes photos and pictures, and those
// loaders are not made for files from anywhere. The operation cache is
// off: it would keep decoded pictures alive. The library's warnings are
// not printed: every problem the tool acts on reaches the user as its
// one-line error.
void StartPictureLibrary()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (VIPS_INIT("morvex-render") != 0) throw RenderError("libvips", "cannot start: " + std::string(vips_error_buffer()));
        vips_block_untrusted_set(TRUE);
        vips_cache_set_max(0);
        g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                          QuietLog, nullptr);
    });
}

namespace {

// A decode runs under LockPictureLibrary(): libvips 8.14 can lose a
// decoder error raised in a picture's first rows (a PNG cut short there
// "decodes" with those rows left black), saying so only in an "error in
// tile" warning from one of its worker threads and in its error buffer,
// both shared by the whole process. With one use of the library at a time,
// a warning during a decode is that picture's.

std::vector<std::uint8_t> ReadStream(std::FILE* in, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    if (std::ferror(in)) throw RenderError(name, "cannot read: " + ErrnoText(errno));
    return bytes;
}

// The whole file, or all of standard input for "-".
std::vector<std::uint8_t> ReadInput(const std::string& path, const std::string& name)
{
    if (path == "-") return ReadStream(stdin, name);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw RenderError(name, "cannot open: " + ErrnoText(errno));
    return ReadStream(file.get(), name);
}

}  // namespace

std::unique_lock<std::mutex> LockPictureLibrary()
{
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}

// "VipsJpeg: Premature end of input file" -> "Premature end of input file".
std::string LibraryMessage(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos && line.find(' ') > colon) line = line.substr(colon + 2);
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
    return line.empty() ? "unknown error" : line;
}

namespace {

// The format a loader reads, for messages: libvips names its loaders by
// class ("VipsForeignLoadPngBuffer").
std::string FormatName(const std::string& loader)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"Jpeg", "JPEG"}, {"Png", "PNG"},   {"Webp", "WebP"}, {"Tiff", "TIFF"},
        {"Gif", "GIF"},   {"Heif", "HEIF"}, {"Jxl", "JPEG XL"}, {"Jp2k", "JPEG 2000"}};
    for (const auto& [part, name] : kNames)
        if (loader.find(part) != std::string::npos) return name;
    return "picture";
}

// RGB bytes (top row first, rows of exactly 3 x width) into a packed
// picture.
PackedPicture FromRgb(const std::uint8_t* rgb, int width, int height, bool top_down)
{
    PackedPicture out(width, height, top_down);
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgb + static_cast<std::size_t>(y) * row_bytes;
        std::uint8_t* o = out.Row(y);
        for (std::size_t i = 0; i < row_bytes; i += 3) o[i] = in[i + 2], o[i + 1] = in[i + 1], o[i + 2] = in[i];
    }
    return out;
}

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};

// Computes `image` (8-bit, 3 bands) into a packed picture.
PackedPicture Materialise(const VImage& image, bool top_down)
{
    std::size_t size = 0;
    const std::unique_ptr<void, GFreeDeleter> pixels(image.write_to_memory(&size));
    if (size != 3 * static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()))
        throw VError("unexpected pixel layout");
    return FromRgb(static_cast<const std::uint8_t*>(pixels.get()), image.width(), image.height(), top_down);
}

// Brings a decoded picture to 8-bit sRGB RGB: orientation, colour profile,
// depth, transparency.
VImage ToSrgb(VImage image, Rgb background)
{
    image = image.autorot();
    const bool cmyk = image.interpretation() == VIPS_INTERPRETATION_CMYK;
    if (cmyk || image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        image = image.icc_transform("srgb", VImage::option()
                                                ->set("embedded", true)
                                                ->set("intent", VIPS_INTENT_RELATIVE)
                                                ->set("depth", 8));
    }
    // Untagged pictures are sRGB whatever their depth: 16-bit values are
    // scaled to 8 bits, not taken as linear light.
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) {
        image = image.flatten(VImage::option()->set(
            "background", std::vector<double>{double(background.r), double(background.g), double(background.b)}));
    }
    image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.bands() == 1) image = image.bandjoin({image, image});
    return image;
}

PackedPicture Decode(const std::vector<std::uint8_t>& bytes, const std::string& name, Rgb background)
{
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    vips_error_clear();
    const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    vips_error_clear();
    if (loader == nullptr)
        throw RenderError(name, "unsupported file format (not JPEG, PNG, BMP, TIFF, WebP, GIF, HEIF or AVIF)");
    const std::string format = FormatName(loader);
    try {
        VImage image = VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                               VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR));
        const bool swaps = vips_image_get_orientation_swap(image.get_image()) != 0;
        CheckPictureSize(swaps ? image.height() : image.width(), swaps ? image.width() : image.height(), name);
        tile_failed = false;
        PackedPicture picture = Materialise(ToSrgb(image, background), true);
        if (tile_failed) {
            const std::string lost = vips_error_buffer();
            throw VError(lost.empty() ? "part of the picture could not be decoded" : lost);
        }
        return picture;
    } catch (const VError& e) {
        const std::string reason = LibraryMessage(e.what());
        vips_error_clear();
        if (reason.find("operation is blocked") != std::string::npos)
            throw RenderError(name, "unsupported file format (" + std::string(loader) + " is not trusted for input)");
        if (reason.find("out of memory") != std::string::npos || reason.find("unable to allocate") != std::string::npos)
            throw std::bad_alloc();
        throw RenderError(name, "broken or truncated " + format + " file: " + reason);
    }
}

}  // namespace

PackedPicture ReadPicture(const std::string& path, Rgb background)
{
    const std::string name = path == "-" ? "standard input" : path;
    const std::vector<std::uint8_t> bytes = ReadInput(path, name);
    if (bytes.empty()) throw RenderError(name, "empty file");
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ReadBmp(bytes, name);
    return Decode(bytes, name, background);
}

std::vector<std::uint8_t> RgbPixels(const PackedPicture& picture)
{
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(picture.width());
    std::vector<std::uint8_t> rgb(row_bytes * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* in = picture.Row(y);
        std::uint8_t* o = rgb.data() + static_cast<std::size_t>(y) * row_bytes;
        for (std::size_t i = 0; i < row_bytes; i += 3) o[i] = in[i + 2], o[i + 1] = in[i + 1], o[i + 2] = in[i];
    }
    return rgb;
}

PackedPicture FitPicture(const PackedPicture& picture, int width, int height, Fit fit, Rgb background, bool top_down)
{
    CheckPictureSize(width, height, "fitted picture");
    const int w = picture.width(), h = picture.height();
    if (w == width && h == height) {
        PackedPicture same(w, h, picture.top_down());
        std::memcpy(same.data(), picture.data(), picture.size());
        return same;
    }
    StartPictureLibrary();
    std::vector<std::uint8_t> rgb = RgbPixels(picture);
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    try {
        VImage image = VImage::new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
        const std::vector<double> fill{double(background.r), double(background.g), double(background.b)};
        const bool cover = fit == Fit::kCover;
        // Scale 1: one side matches and the other overflows (cover) or
        // falls short (contain). Whole-pixel crop or placement, no filter.
        const bool unscaled = cover ? (w == width && h >= height) || (h == height && w >= width)
                                    : (w == width && h <= height) || (h == height && w <= width);
        if (!unscaled) {
            const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
            const double scale = cover ? std::max(sx, sy) : std::min(sx, sy);
            const auto side = [&](int size, int target) {
                const long scaled = std::lround(size * scale);
                return static_cast<int>(cover ? std::max<long>(scaled, target) : std::clamp<long>(scaled, 1, target));
            };
            const int sw = side(w, width), sh = side(h, height);
            image = image.resize(static_cast<double>(sw) / w,
                                 VImage::option()->set("vscale", static_cast<double>(sh) / h)->set("kernel", VIPS_KERNEL_LANCZOS3));
            // The library rounds its output size itself: settle any pixel
            // of difference by repeating the edge or trimming it.
            if (image.width() != sw || image.height() != sh) {
                image = image.embed(0, 0, std::max(sw, image.width()), std::max(sh, image.height()),
                                    VImage::option()->set("extend", VIPS_EXTEND_COPY))
                            .extract_area(0, 0, sw, sh);
            }
        }
        if (cover) {
            image = image.extract_area((image.width() - width) / 2, (image.height() - height) / 2, width, height);
        } else {
            image = image.embed((width - image.width()) / 2, (height - image.height()) / 2, width, height,
                                VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", fill));
        }
        return Materialise(image, top_down);
    } catch (const VError& e) {
        throw RenderError("fitting a picture to " + std::to_string(width) + " x " + std::to_string(height),
                          LibraryMessage(e.what()));
    }
}

void FitInside(int width, int height, int max_width, int max_height, int& out_width, int& out_height)
{
    const double scale = std::min(static_cast<double>(max_width) / width, static_cast<double>(max_height) / height);
    out_width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, max_width);
    out_height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, max_height);
}

}  // namespace morvex::render
