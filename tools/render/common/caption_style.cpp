/*
 * Turns a "key=value,key=value" text into changes to an existing caption style. The text is first
 * cut into pairs, then each pair is checked and written to the style in the order given, so
 * settings the text does not name keep their values. Errors carry the option's name and the pair
 * at fault. The keys are returned in their British spelling, whichever spelling was typed.
 */
#include "tools/render/common/caption_style.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// Whether text[at ...] starts a pair: a key of letters and hyphens, then '='.
bool StartsPair(const std::string& text, std::size_t at)
{
    // Only lower-case letters and hyphens count, so a comma followed by a space, a digit or a
    // capital stays inside the value before it.
    std::size_t end = at;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) != 0 || text[end] == '-')) ++end;
    return end > at && end < text.size() && text[end] == '=';
}

// The pairs of `text`, split at the commas that start another pair (the
// commas of "R,G,B" and of a font's name stay in their value).
std::vector<std::string> Pairs(const std::string& text)
{
    std::vector<std::string> pairs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The pass at i == text.size() closes the last pair. In "colour=1,2,3,edge=none" the
        // commas before 2 and 3 start no pair, while the one before "edge=" does, giving
        // "colour=1,2,3" and "edge=none".
        if (i < text.size() && !(text[i] == ',' && StartsPair(text, i + 1))) continue;
        pairs.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return pairs;
}

double Fraction(const std::string& named, const std::string& value, double lo, double hi)
{
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Written as a negated range test so that "nan", which strtod accepts, is refused too: every
    // comparison with it is false.
    if (value.empty() || *end != '\0' || !(v >= lo && v <= hi)) {
        char range[96];
        std::snprintf(range, sizeof range, "a fraction of the frame's height, %g to %g, as 0.05", lo, hi);
        throw UsageError(named, range);
    }
    return v;
}

}  // namespace

CaptionStyle TitleStyle(const CaptionStyle& captions)
{
    // Font, colours and edge carry over from the captions; only size and position are replaced,
    // whatever the captions use.
    CaptionStyle title = captions;
    title.size = 1.0 / 10;
    title.position = CaptionPosition::kCentre;
    return title;
}

std::vector<std::string> ApplyCaptionStyle(const std::string& text, CaptionStyle& style, const std::string& named)
{
    if (text.empty()) throw UsageError(named, "needs key=value pairs, as size=0.05,position=top");
    std::vector<std::string> keys;
    for (const std::string& pair : Pairs(text)) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError(named + (named.back() == '=' ? "" : " ") + pair,
                             "not a key=value pair (font, size, colour, edge, edge-colour, position, margin)");
        std::string key = pair.substr(0, equals);
        const std::string value = pair.substr(equals + 1);
        // A name ending in '=' is joined directly, as "caption-style=size=9"; an option gets a
        // space, as "--caption-style size=9".
        const std::string what = named + (named.back() == '=' ? "" : " ") + pair;
        // Both spellings become one key before the duplicate test, so "color=white,colour=black"
        // counts as given twice.
        if (key == "color") key = "colour";
        if (key == "edge-color") key = "edge-colour";
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) throw UsageError(what, key + "= is given twice");
        if (key == "font") {
            if (value.empty()) throw UsageError(what, "needs a font's name, as \"DejaVu Serif\"");
            style.font = value;
        } else if (key == "size") {
            style.size = Fraction(what, value, 0.01, 0.5);
        } else if (key == "colour") {
            style.colour = ParseColour(value, what);
        } else if (key == "edge") {
            if (value == "outline")
                style.edge = TextEdge::kOutline;
            else if (value == "shadow")
                style.edge = TextEdge::kShadow;
            else if (value == "none")
                style.edge = TextEdge::kNone;
            else
                throw UsageError(what, "the edge is outline, shadow or none");
        } else if (key == "edge-colour") {
            style.edge_colour = ParseColour(value, what);
        } else if (key == "position") {
            if (value == "bottom")
                style.position = CaptionPosition::kBottom;
            else if (value == "top")
                style.position = CaptionPosition::kTop;
            else if (value == "centre" || value == "center")
                style.position = CaptionPosition::kCentre;
            else
                throw UsageError(what, "the position is bottom, top or centre");
        } else if (key == "margin") {
            style.margin = Fraction(what, value, 0, 0.45);
        } else {
            throw UsageError(what, "unknown key (font, size, colour, edge, edge-colour, position, margin)");
        }
        keys.push_back(key);
    }
    // Tested after the loop so that the order of margin= and position= does not matter. The
    // position may also come from the style passed in: margin= alone is refused when that style is
    // already centred.
    const bool margin = std::find(keys.begin(), keys.end(), "margin") != keys.end();
    if (margin && style.position == CaptionPosition::kCentre)
        throw UsageError(named + (named.back() == '=' ? "" : " ") + text, "a caption in the centre has no margin");
    return keys;
}

}  // namespace morvex::render
