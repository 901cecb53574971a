// A colour as people write it: red, green, blue, 0 to 255 each.
#ifndef MORVEX_RENDER_RGB_H
#define MORVEX_RENDER_RGB_H

#include <cstdint>
#include <string>

namespace morvex::render {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kWhite{255, 255, 255};
// What both modes show under transparency and around a contained picture
// unless told otherwise: black, as a video player shows around a picture.
constexpr Rgb kDefaultBackground{0, 0, 0};

// "white", "black", "grey"/"gray", "#RRGGBB", "#RGB" or "R,G,B" (0-255 each).
// Throws UsageError naming `option` when the text is none of these.
Rgb ParseColour(const std::string& text, const std::string& option);

}  // namespace morvex::render

#endif
