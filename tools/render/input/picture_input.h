// Pictures in: any common photo or picture file decoded to the tool's
// 24-bit picture in sRGB, and fitted to the size the plug-in paints at.
//
// Decoding goes through libvips (JPEG, PNG, TIFF, WebP, GIF's first frame,
// HEIC/AVIF where the library has them): EXIF orientation is applied,
// embedded ICC profiles and CMYK are converted to sRGB, untagged pictures of
// any depth are taken as sRGB (as browsers do), and transparency is
// flattened in sRGB over a background colour, as image editors flatten.
// BMP files are read by the tool's own reader (bmp_reader.h): libvips has
// no BMP decoder of its own, only a route through ImageMagick, which paints
// broken RLE data, colour indices past the table and bad headers without
// complaint; and a 24-bit BMP's rows reach the plug-in exactly as stored,
// as a host hands them over.
#ifndef MORVEX_RENDER_PICTURE_INPUT_H
#define MORVEX_RENDER_PICTURE_INPUT_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/render/input/packed_picture.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

// Reads `path` ("-" for standard input) into an 8-bit sRGB picture. BMP
// files keep their storage order; everything else is top-down. Broken or
// truncated files are refused, never painted from what could be decoded.
// Throws RenderError naming the file and the reason in one line
// (std::bad_alloc when memory runs out).
// A file whose every pixel decoded but whose trailer (JPEG's end marker,
// PNG's IEND chunk) is missing is taken, with a one-line warning unless
// `warn` is false (the file was checked, and warned of, before).
PackedPicture ReadPicture(const std::string& path, Rgb background = kWhite, bool warn = true);

// A picture's size, upright (orientation applied).
struct PictureHeader {
    int width = 0;
    int height = 0;
};

// Decodes `path` whole as ReadPicture does, strictly and through the same
// colour steps, but shrunk on load where the format allows it (JPEG at an
// eighth of each side, from its DCT blocks; WebP by its own scaling), and
// keeps nothing: so that a list of pictures is checked before the first
// frame at a small part of a full decode's cost, and what passes decodes
// again later. Throws RenderError (std::bad_alloc) as ReadPicture does;
// warns as it does. Returns the picture's full size, upright.
PictureHeader CheckPicture(const std::string& path);

// Reads `path`'s header only: that it is a file, of a format the tool
// reads, with a readable header and a size the tool takes. Quick, so that
// a long list of pictures is checked before the first frame; the pixels
// are checked when ReadPicture decodes them. Throws RenderError.
PictureHeader ReadPictureHeader(const std::string& path);

// Whether `path` is a picture the tool reads: a BMP, or a file libvips
// recognises with a loader it trusts (libvips's ImageMagick route also
// claims video files). False for a file that cannot be read.
bool IsPictureFile(const std::string& path);

// How a picture is brought to another size.
enum class Fit {
    kCover,    // scale uniformly to cover the size, centre, crop the overflow
    kContain,  // scale uniformly to fit inside, centre on the background
};

// `picture` at width x height by `fit`, in the given storage order.
// Scaling uses a Lanczos kernel in sRGB. When the scale is exactly 1 (one
// side already matches and the other is at least as large for cover, or
// no larger for contain) nothing is resampled: the picture is cropped or
// placed at a whole-pixel offset, the overflow split with the odd pixel
// at the bottom or right. A picture already of that size comes back as it
// is: a copy of its bytes, in its own storage order. Throws RenderError.
PackedPicture FitPicture(const PackedPicture& picture, int width, int height, Fit fit, Rgb background = kWhite,
                         bool top_down = true);

// The size a w x h picture is scaled to on its way to width x height by
// `fit`, before the overflow is cropped (cover) or the room around it
// filled (contain): uniformly, each side rounded, cover's at least and
// contain's at most the target's.
void ScaledSize(int w, int h, int width, int height, Fit fit, int& scaled_width, int& scaled_height);

// The pixels of `picture` as RGB bytes, top row first, 3 x width per row:
// what an encoder or another library takes.
std::vector<std::uint8_t> RgbPixels(const PackedPicture& picture);

// Starts libvips once (every use of the library goes through here first).
// Throws RenderError when the library cannot start.
void StartPictureLibrary();

// Held around every use of libvips, so that the tool's threads use it one
// at a time (each use still runs on the library's own threads). libvips
// 8.14 corrupts its operation cache when several threads build operations
// while the cache is trimmed: "free(): invalid pointer", or a failed
// assertion in vips_object_set_property, within a few thousand scalings.
std::unique_lock<std::mutex> LockPictureLibrary();

// The first line of a libvips error message, without the name of the
// class that raised it: one line for the user.
std::string LibraryMessage(const std::string& error);

// The largest size with the proportions of width x height inside
// max_width x max_height (each side at least 1).
void FitInside(int width, int height, int max_width, int max_height, int& out_width, int& out_height);

}  // namespace morvex::render

#endif
