#include "tools/render/input/picture_input.h"

#include <vips/vips8>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "tools/render/input/bmp_reader.h"
#include "tools/render/common/render_error.h"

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

// The bytes a format's files end with, where the format has such a
// trailer and its decoder needs none of its pixels from it: JPEG's end
// marker, PNG's IEND chunk. Empty for other formats.
using Bytes = std::vector<std::uint8_t>;

Bytes Trailer(const std::string& format)
{
    if (format == "JPEG") return {0xFF, 0xD9};
    if (format == "PNG") return {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return {};
}

bool HasTrailer(const Bytes& bytes, const Bytes& trailer)
{
    // PNG: the IEND chunk anywhere after the signature (some writers pad
    // after it); JPEG: the last two bytes (data after the end marker, such
    // as a phone's motion video, decodes without complaint anyway).
    if (trailer.size() > 2)
        return std::search(bytes.begin(), bytes.end(), trailer.begin(), trailer.end()) != bytes.end();
    return bytes.size() >= trailer.size() && std::equal(trailer.rbegin(), trailer.rend(), bytes.rbegin());
}

// Where a decode may shrink a picture as it loads it: JPEG by its DCT
// blocks (an eighth of each side, which skips most of the inverse
// transform but none of the coded data), WebP by its own scaling. Other
// formats have no such step and decode in full.
bool ShrinksOnLoad(const std::string& format) { return format == "JPEG" || format == "WebP"; }

vips::VOption* ShrinkOnLoad(const std::string& format, vips::VOption* options)
{
    return format == "JPEG" ? options->set("shrink", 8) : options->set("scale", 0.125);
}

// Decodes `bytes` strictly: libjpeg's warnings about corrupt data (a bad
// Huffman code, a segment cut short: the rest of the picture painted grey)
// fail the decode, as do errors lost in libvips's worker threads. `small`:
// shrunk on load where the format allows it. `upright`: the picture's
// full size, orientation applied. Throws VError.
PackedPicture DecodeStrictly(const std::vector<std::uint8_t>& bytes, const std::string& name, Rgb background,
                             const std::string& format, bool small, PictureHeader& upright)
{
    const auto open = [&](bool shrunk) {
        vips::VOption* options = VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING);
        return VImage::new_from_buffer(bytes.data(), bytes.size(), "", shrunk ? ShrinkOnLoad(format, options) : options);
    };
    VImage image = open(false);
    const bool swaps = vips_image_get_orientation_swap(image.get_image()) != 0;
    upright = {swaps ? image.height() : image.width(), swaps ? image.width() : image.height()};
    CheckPictureSize(upright.width, upright.height, name);
    if (small && ShrinksOnLoad(format)) image = open(true);
    tile_failed = false;
    PackedPicture picture = Materialise(ToSrgb(image, background), true);
    if (tile_failed) {
        const std::string lost = vips_error_buffer();
        throw VError(lost.empty() ? "part of the picture could not be decoded" : lost);
    }
    return picture;
}

PackedPicture Decode(const std::vector<std::uint8_t>& bytes, const std::string& name, Rgb background, bool small,
                     bool warn, PictureHeader& upright)
{
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    vips_error_clear();
    const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    vips_error_clear();
    if (loader == nullptr)
        throw RenderError(name, "unsupported file format (not JPEG, PNG, BMP, TIFF, WebP, GIF, HEIF or AVIF)");
    const std::string format = FormatName(loader);
    const Bytes trailer = Trailer(format);
    const bool whole = trailer.empty() || HasTrailer(bytes, trailer);
    const auto warn_missing_trailer = [&] {
        if (!warn) return;
        std::fprintf(stderr, "morvex-render: %s: warning: the %s file ends without its %s; every pixel was decoded\n",
                     name.c_str(), format.c_str(), format == "PNG" ? "IEND chunk" : "end marker");
    };
    try {
        PackedPicture picture = DecodeStrictly(bytes, name, background, format, small, upright);
        if (!whole) warn_missing_trailer();
        return picture;
    } catch (const VError& e) {
        std::string reason = LibraryMessage(e.what());
        vips_error_clear();
        if (!whole) {
            // Only the trailer missing: with it put back, every pixel must
            // decode strictly, or the file is refused for its first fault.
            std::vector<std::uint8_t> mended = bytes;
            mended.insert(mended.end(), trailer.begin(), trailer.end());
            try {
                PackedPicture picture = DecodeStrictly(mended, name, background, format, small, upright);
                warn_missing_trailer();
                return picture;
            } catch (const VError&) {
                vips_error_clear();
            }
        }
        if (reason.find("operation is blocked") != std::string::npos)
            throw RenderError(name, "unsupported file format (" + std::string(loader) + " is not trusted for input)");
        if (reason.find("out of memory") != std::string::npos || reason.find("unable to allocate") != std::string::npos)
            throw std::bad_alloc();
        throw RenderError(name, "broken or truncated " + format + " file: " + reason);
    }
}

// The whole file, or all of standard input for "-", refusing what is not
// a file of pictures.
std::vector<std::uint8_t> ReadPictureBytes(const std::string& path, const std::string& name)
{
    std::error_code error;
    if (path != "-" && std::filesystem::is_directory(path, error))
        throw RenderError(name, "is a folder, not a picture");
    std::vector<std::uint8_t> bytes = ReadInput(path, name);
    if (bytes.empty()) throw RenderError(name, "empty file");
    return bytes;
}

bool IsBmp(const std::vector<std::uint8_t>& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

}  // namespace

PackedPicture ReadPicture(const std::string& path, Rgb background, bool warn)
{
    const std::string name = path == "-" ? "standard input" : path;
    const std::vector<std::uint8_t> bytes = ReadPictureBytes(path, name);
    if (IsBmp(bytes)) return ReadBmp(bytes, name);
    PictureHeader upright;
    return Decode(bytes, name, background, false, warn, upright);
}

PictureHeader CheckPicture(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadPictureBytes(path, path);
    if (IsBmp(bytes)) {
        const PackedPicture picture = ReadBmp(bytes, path);
        return {picture.width(), picture.height()};
    }
    PictureHeader upright;
    Decode(bytes, path, kWhite, true, true, upright);
    return upright;
}

PictureHeader ReadPictureHeader(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw RenderError(path, "is a folder, not a picture");
    {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
        if (!file) throw RenderError(path, "cannot open: " + ErrnoText(errno));
        std::uint8_t start[2] = {0, 0};
        const std::size_t got = std::fread(start, 1, 2, file.get());
        if (got == 0 && std::ferror(file.get())) throw RenderError(path, "cannot read: " + ErrnoText(errno));
        if (got == 0) throw RenderError(path, "empty file");
        if (got == 2 && start[0] == 'B' && start[1] == 'M') {
            // The tool's own reader checks a BMP as a whole, pixels too:
            // BMPs are quick to read.
            const PackedPicture picture = ReadBmp(ReadInput(path, path), path);
            return {picture.width(), picture.height()};
        }
    }
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    vips_error_clear();
    const char* loader = vips_foreign_find_load(path.c_str());
    vips_error_clear();
    if (loader == nullptr)
        throw RenderError(path, "unsupported file format (not JPEG, PNG, BMP, TIFF, WebP, GIF, HEIF or AVIF)");
    try {
        // Opening reads the header only; the pixels are decoded later.
        const VImage image =
            VImage::new_from_file(path.c_str(), VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING));
        const bool swaps = vips_image_get_orientation_swap(image.get_image()) != 0;
        const PictureHeader header{swaps ? image.height() : image.width(), swaps ? image.width() : image.height()};
        CheckPictureSize(header.width, header.height, path);
        return header;
    } catch (const VError& e) {
        const std::string reason = LibraryMessage(e.what());
        vips_error_clear();
        if (reason.find("operation is blocked") != std::string::npos)
            throw RenderError(path, "unsupported file format (" + std::string(loader) + " is not trusted for input)");
        throw RenderError(path, "broken or truncated " + FormatName(loader) + " file: " + reason);
    }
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
            int sw = 0, sh = 0;
            ScaledSize(w, h, width, height, fit, sw, sh);
            const double hscale = static_cast<double>(sw) / w, vscale = static_cast<double>(sh) / h;
            if (hscale > 1 && vscale > 1) {
                // Enlarging: libvips 8.14's resize puts the result half an
                // output pixel right and down. The same map with pixel
                // centres aligned, (x + 1/2) x scale - 1/2, through the
                // bicubic interpolator resize uses to enlarge.
                image = image.affine({hscale, 0, 0, vscale},
                                     VImage::option()
                                         ->set("interpolate", vips::VInterpolate::new_from_name("bicubic"))
                                         ->set("odx", (hscale - 1) / 2)
                                         ->set("ody", (vscale - 1) / 2)
                                         ->set("oarea", std::vector<int>{0, 0, sw, sh})
                                         ->set("extend", VIPS_EXTEND_COPY));
            } else {
                image = image.resize(hscale, VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3));
            }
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

void ScaledSize(int w, int h, int width, int height, Fit fit, int& scaled_width, int& scaled_height)
{
    const bool cover = fit == Fit::kCover;
    const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
    const double scale = cover ? std::max(sx, sy) : std::min(sx, sy);
    const auto side = [&](int size, int target) {
        const long scaled = std::lround(size * scale);
        return static_cast<int>(cover ? std::max<long>(scaled, target) : std::clamp<long>(scaled, 1, target));
    };
    scaled_width = side(w, width);
    scaled_height = side(h, height);
}

void FitInside(int width, int height, int max_width, int max_height, int& out_width, int& out_height)
{
    const double scale = std::min(static_cast<double>(max_width) / width, static_cast<double>(max_height) / height);
    out_width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, max_width);
    out_height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, max_height);
}

bool IsPictureFile(const std::string& path)
{
    {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
        if (!file) return false;
        std::uint8_t start[2] = {0, 0};
        if (std::fread(start, 1, 2, file.get()) == 2 && start[0] == 'B' && start[1] == 'M') return true;
    }
    StartPictureLibrary();
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    const char* loader = vips_foreign_find_load(path.c_str());
    vips_error_clear();
    if (loader == nullptr) return false;
    const GType type = g_type_from_name(loader);
    if (type == 0) return false;
    auto* operation = static_cast<VipsOperationClass*>(g_type_class_ref(type));
    const bool trusted = (operation->flags & VIPS_OPERATION_UNTRUSTED) == 0;
    g_type_class_unref(operation);
    return trusted;
}

}  // namespace morvex::render
