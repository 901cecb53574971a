// A playlist line's framing of its picture, as plain data: pan=X,Y,W,H:X,Y,W,H
// (the view the picture's motion starts from and the one it ends on) or
// focus=X,Y (the point the view keeps to and zooms towards). Every number
// is a fraction of the upright picture's width (X, W) or height (Y, H),
// from its top left corner.
#ifndef MORVEX_RENDER_PICTURE_FRAMING_H
#define MORVEX_RENDER_PICTURE_FRAMING_H

#include <optional>
#include <string>

namespace morvex::render {

struct FrameRect {
    double x = 0, y = 0, width = 1, height = 1;
};

struct FramePoint {
    double x = 0.5, y = 0.5;
};

struct PictureFraming {
    std::optional<FrameRect> pan_from, pan_to;  // pan=: both or neither
    std::optional<FramePoint> focus;            // focus=
    bool pans() const { return pan_from.has_value(); }
    bool framed() const { return pan_from.has_value() || focus.has_value(); }
};

// "X,Y,W,H:X,Y,W,H", each rectangle inside the picture with a width and a
// height above 0. Throws UsageError naming `named` ("pan=...").
void ParsePan(const std::string& named, const std::string& text, PictureFraming& framing);

// "X,Y", 0 to 1 each. Throws UsageError naming `named`.
void ParseFocus(const std::string& named, const std::string& text, PictureFraming& framing);

}  // namespace morvex::render

#endif
