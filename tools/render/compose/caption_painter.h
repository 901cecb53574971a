// Captions and the title card drawn on pictures: white text with a dark
// outline, legible on any picture, sized to the video (a caption's letters
// 1/18 of the height, a title's 1/10, smaller when a line would not fit),
// a caption centred near the bottom, a title in the middle. Each character
// is drawn from the first font of a fallback order that has it: Noto Sans
// CJK (Japanese, Chinese, Korean and Latin), DejaVu Sans (Latin, Greek,
// Cyrillic and more), IPA Gothic, then fontconfig's sans-serif choice.
// Scripts that need shaping (Arabic, Indic) are drawn letter by letter,
// unjoined: FreeType alone does not shape.
#ifndef MORVEX_RENDER_CAPTION_PAINTER_H
#define MORVEX_RENDER_CAPTION_PAINTER_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/render/input/packed_picture.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

class TextRenderer;

class CaptionPainter {
public:
    CaptionPainter();
    ~CaptionPainter();
    CaptionPainter(const CaptionPainter&) = delete;
    CaptionPainter& operator=(const CaptionPainter&) = delete;

    // False when no font could be loaded: nothing is drawn.
    bool has_font() const { return !fonts_.empty(); }
    void DrawCaption(PackedPicture& picture, const std::string& utf8) const;
    // A `background` card of width x height with `utf8` in its middle.
    PackedPicture TitleCard(int width, int height, Rgb background, const std::string& utf8) const;

private:
    struct Run {
        const TextRenderer* font;
        std::string text;
    };
    std::vector<Run> Runs(const std::string& utf8) const;
    int Width(const std::vector<Run>& runs, int size) const;
    // `utf8` centred at x, baseline at `baseline`, at most `max_width` wide.
    void DrawLine(PackedPicture& picture, int centre, int baseline, int size, int max_width,
                  const std::string& utf8) const;

    std::vector<std::unique_ptr<TextRenderer>> fonts_;
    mutable std::mutex mutex_;  // FreeType faces are used by one thread at a time
};

}  // namespace morvex::render

#endif
