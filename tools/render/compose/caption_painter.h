// Captions and the title card drawn on pictures, through pango (line
// breaking, shaping, font fallback) and cairo (drawing, colour emoji):
// letters sized to the frame (a caption's 1/18 of its height, a title's
// 1/10, or as the style says), in the style's colour with an outline or a
// soft shadow, centred, a caption near the bottom, top or middle, a title
// in the middle. Lines break at each newline; a line wider than nine
// tenths of the frame is set smaller, down to half its size (never below
// 12 pixels), and then wrapped onto more lines; text that would still run
// past a third of the frame's height (a title: nine tenths) is cut at a
// line's end with an ellipsis. Each character comes from the first font of
// the style's font, then Noto Sans CJK Bold (Japanese, Chinese, Korean,
// Latin), DejaVu Sans Bold (Greek, Cyrillic and more) and IPA Gothic, that
// has it, then from fontconfig's choice for it: emoji from Noto Color
// Emoji, in colour; scripts that join (Arabic) or reorder (the Indic ones)
// shaped as they are written.
#ifndef MORVEX_RENDER_CAPTION_PAINTER_H
#define MORVEX_RENDER_CAPTION_PAINTER_H

#include <memory>
#include <mutex>
#include <string>

#include "tools/render/common/caption_style.h"
#include "tools/render/common/rgb.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// How a text is set on a frame.
struct TextSetting {
    int size = 0;        // the letters' size (their em), in pixels
    int lines = 0;       // lines drawn
    bool wrapped = false;  // lines were broken to fit the width
    bool cut = false;      // text was left out, an ellipsis in its place
};

class CaptionPainter {
public:
    CaptionPainter();
    ~CaptionPainter();
    CaptionPainter(const CaptionPainter&) = delete;
    CaptionPainter& operator=(const CaptionPainter&) = delete;

    // Whether fontconfig knows every family `style`'s font names.
    bool HasFont(const CaptionStyle& style) const;
    // How `utf8` is set as a caption (`card`: as a title card's text) on a
    // width x height frame as `style` says.
    TextSetting Set(const std::string& utf8, int width, int height, const CaptionStyle& style, bool card) const;
    // `utf8` drawn on `picture` as a caption.
    TextSetting Draw(PackedPicture& picture, const std::string& utf8, const CaptionStyle& style) const;
    // A `background` card of width x height with `utf8` drawn on it.
    PackedPicture TitleCard(int width, int height, Rgb background, const std::string& utf8,
                            const CaptionStyle& style) const;

private:
    class Fonts;
    TextSetting DrawText(PackedPicture& picture, const std::string& utf8, const CaptionStyle& style, bool card) const;

    std::unique_ptr<Fonts> fonts_;
    mutable std::mutex mutex_;  // pango's font map and context serve one thread at a time
};

}  // namespace morvex::render

#endif
