/*
 * Reads a colour by trying the fixed names, then hexadecimal after a '#', then three decimal
 * numbers. Each helper returns false when the text is not in its form, and only when all have
 * failed is the error thrown.
 */
#include "tools/render/common/rgb.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string& digits, Rgb& out)
{
    std::vector<int> v;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v.push_back(d);
    }
    if (v.size() == 3) {
        // Times 17 repeats the digit, as the short form means: in "#fa0", f is 15 * 17 = 255, the
        // same as "ff", and a is 170.
        out = {static_cast<std::uint8_t>(v[0] * 17), static_cast<std::uint8_t>(v[1] * 17),
               static_cast<std::uint8_t>(v[2] * 17)};
        return true;
    }
    if (v.size() == 6) {
        out = {static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
               static_cast<std::uint8_t>(v[4] * 16 + v[5])};
        return true;
    }
    return false;
}

bool ParseTriple(const std::string& text, Rgb& out)
{
    std::uint8_t parts[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        // strtol would skip spaces and take a sign; requiring a digit first refuses " 1" and "+1".
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // The length limit refuses padded numbers such as "0255".
        if (v > 255 || end - p > 3) return false;
        parts[i] = static_cast<std::uint8_t>(v);
        p = end;
        // Steps over the comma after the first two numbers; text ending early has its '\0' here
        // and fails.
        if (i < 2 && *p++ != ',') return false;
    }
    if (*p != '\0') return false;
    out = {parts[0], parts[1], parts[2]};
    return true;
}

}  // namespace

Rgb ParseColour(const std::string& text, const std::string& option)
{
    Rgb c;
    if (text == "white") return kWhite;
    if (text == "black") return {0, 0, 0};
    if (text == "grey" || text == "gray") return {128, 128, 128};
    if (!text.empty() && text[0] == '#' && ParseHex(text.substr(1), c)) return c;
    if (ParseTriple(text, c)) return c;
    throw UsageError(option + " " + text, "not a colour (white, black, grey, #RRGGBB, #RGB or R,G,B)");
}

}  // namespace morvex::render
