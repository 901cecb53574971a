// When a picture was taken: its EXIF DateTimeOriginal (the camera's clock,
// read from the file's header through libvips), a video clip's recording
// date (video_clip.h), else the file's modification time in local time.
// For --sort date and {date} captions.
#ifndef MORVEX_RENDER_PICTURE_DATE_H
#define MORVEX_RENDER_PICTURE_DATE_H

#include <ctime>
#include <string>

namespace morvex::render {

struct PictureDate {
    std::tm time{};  // broken down, local
    bool from_exif = false;
    // Earlier first; equal dates compare equal.
    bool operator<(const PictureDate& o) const;
    bool operator==(const PictureDate& o) const;
};

// Throws RenderError naming `path` when the file cannot be found.
PictureDate DateOfPicture(const std::string& path);

// `date` in strftime's `format` ("%Y-%m-%d").
std::string FormatDate(const PictureDate& date, const std::string& format);

}  // namespace morvex::render

#endif
