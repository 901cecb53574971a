// Video clips among a show's pictures: anything FFmpeg's libraries demux
// and decode (MP4, MOV, MKV, WebM, AVI, MPEG-TS, ...). A file is a clip
// when it is not a picture the tool reads and either its name ends in a
// clip's extension (folder_listing.h) or libavformat finds a video stream
// in it; each is checked whole before the show's first frame.
#ifndef MORVEX_RENDER_VIDEO_CLIP_H
#define MORVEX_RENDER_VIDEO_CLIP_H

#include <ctime>
#include <string>

#include "tools/render/common/frame_rate.h"

namespace morvex::render {

// What a clip is, as its file says and its check found.
struct ClipHeader {
    int width = 0;   // upright (its rotation applied), in square pixels
    int height = 0;
    double length = 0;  // seconds, from its first picture to the end of its last
    FrameRate rate;     // its own frame rate, as its stream says
    int rotation = 0;   // degrees clockwise its pictures turn to stand upright
    bool has_sound = false;
    // Seconds into its decoded sound where its first picture is shown
    // (negative: the sound starts that much later).
    double sound_offset = 0;
};

// Whether `path` is to be played as a clip (above). Reads the file's first
// bytes; a missing file is a clip when its name says so, so that the
// clip's check reports it.
bool IsVideoClip(const std::string& path);

// Opens the clip, decodes its first picture and reads every packet of it
// (without decoding them), so that a clip that is missing, unreadable,
// without a picture that decodes, or cut short is refused before anything
// is painted. Throws RenderError naming the file and the reason.
ClipHeader ReadClipHeader(const std::string& path);

// When clip `path` was recorded, in local time, as its container says:
// Apple's com.apple.quicktime.creationdate (the camera's own clock, as
// EXIF dates are), else creation_time (UTC, turned into this machine's
// local time). False when `path` is no clip or says neither.
bool ClipDate(const std::string& path, std::tm& local);

}  // namespace morvex::render

#endif
