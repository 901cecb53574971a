// Label text drawn with FreeType. The font is found through fontconfig (a
// sans-serif face for Japanese), then among the usual Debian font files; a
// label whose characters the font lacks is drawn in ASCII instead, and
// without any font no text is drawn at all.
#ifndef MORVEX_RENDER_TEXT_RENDERER_H
#define MORVEX_RENDER_TEXT_RENDERER_H

#include <cstdint>
#include <string>

#include "tools/render/input/packed_picture.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

class TextRenderer {
public:
    // `font_file` overrides the search when not empty (throws RenderError
    // naming it when it cannot be loaded); "none" draws no text.
    explicit TextRenderer(const std::string& font_file = "");
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool has_font() const { return face_ != nullptr; }
    const std::string& font_file() const { return font_file_; }
    // True when the font has a glyph for every character of `utf8`.
    bool Covers(const std::string& utf8) const;
    // Width in pixels of `utf8` at `pixel_size`.
    int Measure(const std::string& utf8, int pixel_size) const;
    // Draws `utf8` with its baseline at y = `baseline`, starting at x,
    // clipped to the canvas.
    void Draw(PackedPicture& canvas, int x, int baseline, const std::string& utf8, int pixel_size, Rgb colour) const;

private:
    bool Load(const std::string& file);

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    std::string font_file_;
};

// The code points of a UTF-8 string; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);

}  // namespace morvex::render

#endif
