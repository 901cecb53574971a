/*
 * Finds a date for a file by trying sources in turn and turns dates into text. DateOfPicture asks
 * ExifDate first, then ClipDate, and falls back on the file's modification time, so a file that
 * can be examined gets some date. The comparison operators look only at the calendar fields,
 * whichever source filled them.
 */
#include "tools/render/input/picture_date.h"

#include <sys/stat.h>
#include <vips/vips.h>

#include <cerrno>
#include <cstdio>
#include <tuple>

#include "tools/render/input/picture_input.h"
#include "tools/render/input/video_clip.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

auto Key(const std::tm& t)
{
    // Weekday, day of the year and the daylight saving flag are left out, because the sources need
    // not fill them alike.
    return std::make_tuple(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// "2019:05:01 12:00:00 (2019:05:01 12:00:00, ASCII, 20 components, 20
// bytes)", libvips's text of the EXIF field; false when it is absent or
// unset (cameras write "0000:00:00 00:00:00" or spaces).
bool ExifDate(const std::string& path, std::tm& out)
{
    StartPictureLibrary();
    // Held until the function returns, so it covers the image's release and the clearing of the
    // error buffer as well.
    const std::unique_lock<std::mutex> lock = LockPictureLibrary();
    // Opening reads the header only; the pixels are never decoded.
    VipsImage* image = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    // A file libvips cannot open is an ordinary case here, so its message is dropped instead of
    // lingering in the shared error buffer.
    vips_error_clear();
    if (image == nullptr) return false;
    const char* text = nullptr;
    bool found = false;
    if (vips_image_get_typeof(image, "exif-ifd2-DateTimeOriginal") != 0 &&
        vips_image_get_string(image, "exif-ifd2-DateTimeOriginal", &text) == 0 && text != nullptr) {
        std::tm t{};
        // sscanf stops after the sixth number, so the text libvips appends is ignored. Blank
        // fields yield fewer than six, and a zero year fails the test below.
        if (std::sscanf(text, "%4d:%2d:%2d %2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                        &t.tm_sec) == 6 &&
            t.tm_year > 0 && t.tm_mon >= 1 && t.tm_mon <= 12 && t.tm_mday >= 1) {
            // std::tm counts years from 1900 and months from 0: 2019:05 becomes 119 and 4. A flag
            // of -1 lets mktime work out daylight saving.
            t.tm_year -= 1900;
            t.tm_mon -= 1;
            t.tm_isdst = -1;
            // Fills in the day of the week for %a and friends.
            std::tm normalised = t;
            // mktime also carries days past the month's end: 2019:02:30 becomes 2 March 2019. If
            // it fails, the fields stay as parsed.
            if (std::mktime(&normalised) != -1) t = normalised;
            out = t;
            found = true;
        }
    }
    vips_error_clear();
    // `text` points into the image's own metadata, so the image is released only after parsing.
    g_object_unref(image);
    return found;
}

}  // namespace

bool PictureDate::operator<(const PictureDate& o) const
{
    return Key(time) < Key(o.time);
}

bool PictureDate::operator==(const PictureDate& o) const
{
    return Key(time) == Key(o.time);
}

PictureDate DateOfPicture(const std::string& path)
{
    PictureDate date;
    if (ExifDate(path, date.time)) {
        date.from_exif = true;
        return date;
    }
    if (ClipDate(path, date.time)) return date;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw RenderError(path, "cannot open: " + ErrnoText(errno));
    localtime_r(&st.st_mtime, &date.time);
    return date;
}

std::string FormatDate(const PictureDate& date, const std::string& format)
{
    if (format.empty()) return "";
    char buffer[256];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &date.time);
    // strftime returns 0 when the result and its terminator exceed 256 bytes, leaving the buffer
    // unspecified; building from the count then gives an empty string.
    return std::string(buffer, n);
}

}  // namespace morvex::render
