// The pictures of a slideshow as the command line names them: files,
// folders (their pictures, sorted) and playlists (a picture a line, with
// its own hold, transition, duration and caption), in the order given.
#ifndef MORVEX_RENDER_SLIDE_LIST_H
#define MORVEX_RENDER_SLIDE_LIST_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/common/picture_framing.h"
#include "tools/render/input/folder_listing.h"

namespace morvex::render {

// One picture of the show and what its playlist line says of it.
struct Slide {
    enum class Kind {
        kFile,     // the picture at `path`
        kClip,     // the video clip at `path` (video_clip.h)
        kTitle,    // a title card of `text`
        kScene,    // the built-in pictures
        kPattern,
    };
    Kind kind = Kind::kFile;
    std::string path;
    std::string text;                        // a title card's
    std::optional<double> hold;              // seconds this picture is held (a clip: plays)
    std::optional<std::string> transition;   // to the next picture, as typed
    std::optional<double> duration;          // seconds of that transition
    std::optional<std::string> caption;      // a caption template
    std::optional<std::string> caption_style;  // the caption's style over --caption-style's, as typed
    PictureFraming framing;                  // pan= or focus=
    std::string origin;                      // "FILE:LINE" of its playlist line, else empty
    bool listed = false;                     // one of a folder's pictures
};

// A PICTURE on the command line, or the FILE of --playlist FILE.
struct InputItem {
    std::string path;
    bool playlist = false;
};

struct ListSettings {
    SortOrder order = SortOrder::kName;
    bool recursive = false;
    std::uint64_t seed = 0;
};

// Every picture, in order. Throws RenderError naming the folder, or
// "FILE:LINE" of a playlist line, and the reason.
std::vector<Slide> ExpandInputs(const std::vector<InputItem>& items, const ListSettings& settings);

// The slides of playlist `path`: one picture (or folder) a line, its path
// first, relative to the playlist's folder, then optional fields
// hold=SECONDS, transition=NAME, duration=SECONDS, caption=TEXT,
// caption-style=STYLE (common/caption_style.h), pan=X,Y,W,H:X,Y,W,H or
// focus=X,Y (common/picture_framing.h); a value
// with spaces in double quotes ("\"" and "\\" inside); blank lines and
// lines starting with # are skipped.
std::vector<Slide> ReadPlaylist(const std::string& path, const ListSettings& settings);

}  // namespace morvex::render

#endif
