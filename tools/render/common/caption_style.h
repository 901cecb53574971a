// How captions (and the title card's letters) look: --caption-style and a
// playlist line's caption-style=, "key=value" pairs separated by commas,
// each setting one thing and leaving the rest as it was:
//   font=NAME            a font as fontconfig names it, with any style words
//                        ("DejaVu Serif", "Noto Sans CJK JP Bold Italic")
//   size=FRACTION        the letters' size, a fraction of the frame's height
//   colour=COLOUR        the letters' colour (also color=)
//   edge=outline|shadow|none
//   edge-colour=COLOUR   the outline's or shadow's colour (also edge-color=)
//   position=bottom|top|centre (also center)
//   margin=FRACTION      between the text and the frame's edge, a fraction
//                        of the frame's height
// COLOUR as --background takes it; a colour written R,G,B keeps its commas.
#ifndef MORVEX_RENDER_CAPTION_STYLE_H
#define MORVEX_RENDER_CAPTION_STYLE_H

#include <string>
#include <vector>

#include "tools/render/common/rgb.h"

namespace morvex::render {

enum class TextEdge { kOutline, kShadow, kNone };
enum class CaptionPosition { kBottom, kTop, kCentre };

struct CaptionStyle {
    std::string font;                // empty: the tool's order of fonts (caption_painter.h)
    double size = 1.0 / 18;          // letters' size over the frame's height
    Rgb colour = kWhite;
    TextEdge edge = TextEdge::kOutline;
    Rgb edge_colour{16, 16, 16};
    CaptionPosition position = CaptionPosition::kBottom;
    double margin = 1.0 / 18;        // over the frame's height; unused in the centre
};

// The title card's letters: a tenth of the height, in the middle.
CaptionStyle TitleStyle(const CaptionStyle& captions);

// Applies `text` to `style` and returns the keys it gave, in order.
// Throws UsageError naming `named` ("--caption-style", "caption-style=")
// and the pair at fault: an unknown key, a bad value, a key given twice,
// margin= with position=centre.
std::vector<std::string> ApplyCaptionStyle(const std::string& text, CaptionStyle& style, const std::string& named);

}  // namespace morvex::render

#endif
