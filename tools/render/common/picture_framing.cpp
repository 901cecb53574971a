/*
 * Reads the pan and focus values of a playlist line into a picture's framing. Both split their
 * text into comma-separated fractions with one helper, which answers with an empty list for
 * anything malformed; the callers turn that into their own error. The framing is written only
 * after every check has passed, so a refused value leaves it as it was.
 */
#include "tools/render/common/picture_framing.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// `count` fractions, 0 to 1, separated by commas; empty when `text` is not.
std::vector<double> Fractions(const std::string& text, std::size_t count)
{
    std::vector<double> values;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        // An empty part fails, so "0,,1" and a trailing comma are refused.
        if (part.empty() || *end != '\0' || errno != 0 || !(v >= 0 && v <= 1)) return {};
        values.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values.size() == count ? values : std::vector<double>{};
}

// Room for the rounding of fractions written to a few places.
constexpr double kSlack = 1e-9;

}  // namespace

void ParsePan(const std::string& named, const std::string& text, PictureFraming& framing)
{
    const std::size_t colon = text.find(':');
    const std::string error = "two rectangles X,Y,W,H:X,Y,W,H, fractions of the picture (as 0,0,1,1:0.2,0.2,0.5,0.5)";
    if (colon == std::string::npos) throw UsageError(named, error);
    FrameRect rects[2];
    for (int i = 0; i < 2; ++i) {
        // Only the first colon separates the rectangles; a second one stays in the last part,
        // where strtod stops at it and the text is refused.
        const std::vector<double> v = Fractions(i == 0 ? text.substr(0, colon) : text.substr(colon + 1), 4);
        if (v.empty()) throw UsageError(named, error);
        rects[i] = {v[0], v[1], v[2], v[3]};
        // Fractions lets 0 through, which is fine for a corner but would make an empty view here.
        if (!(rects[i].width > 0 && rects[i].height > 0))
            throw UsageError(named, "a rectangle needs a width and a height above 0");
        if (rects[i].x + rects[i].width > 1 + kSlack || rects[i].y + rects[i].height > 1 + kSlack)
            throw UsageError(named, "a rectangle must lie inside the picture (X + W and Y + H at most 1)");
    }
    framing.pan_from = rects[0];
    framing.pan_to = rects[1];
}

void ParseFocus(const std::string& named, const std::string& text, PictureFraming& framing)
{
    const std::vector<double> v = Fractions(text, 2);
    if (v.empty()) throw UsageError(named, "a point X,Y, fractions of the picture (as 0.5,0.3)");
    framing.focus = FramePoint{v[0], v[1]};
}

}  // namespace morvex::render
