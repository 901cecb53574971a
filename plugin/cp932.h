// Compile-time conversion of the transition names from UTF-8 to code page
// 932 (Shift_JIS as Japanese Windows has it), for builds without a Windows
// resource loader. It knows only the characters the names use; any other
// character stops the build, so a new name can never be encoded wrongly.
#ifndef MORVEX_PLUGIN_CP932_H
#define MORVEX_PLUGIN_CP932_H

#include <cstddef>
#include <cstdint>

namespace morvex {

// Capacity of the name field of TransitionInfo: 28 bytes and a NUL.
constexpr std::size_t kNameCapacity = 29;

struct Cp932Text {
    char bytes[kNameCapacity] = {};
    std::size_t length = 0;
};

namespace cp932_detail {

// Reached only in constant evaluation of an unmapped character or a name
// too long for the record; not being constexpr, it makes that a build error.
inline void CharacterNotEncodable() {}

struct Kanji {
    std::uint32_t code_point;
    std::uint8_t lead, trail;
};

// The kanji of the names, by their JIS X 0208 positions.
constexpr Kanji kKanji[] = {
    {0x6C34, 0x90, 0x85},  // 水
    {0x5E73, 0x95, 0xBD},  // 平
    {0x5782, 0x90, 0x82},  // 垂
    {0x76F4, 0x92, 0xBC},  // 直
};

constexpr void Append(Cp932Text& text, std::uint8_t byte)
{
    if (text.length + 1 >= kNameCapacity) CharacterNotEncodable();
    text.bytes[text.length++] = static_cast<char>(byte);
}

constexpr void AppendCodePoint(Cp932Text& text, std::uint32_t cp)
{
    if (cp < 0x80) {
        Append(text, static_cast<std::uint8_t>(cp));
    } else if (cp >= 0x30A1 && cp <= 0x30F6) {
        // Katakana fill JIS row 5 in Unicode order: lead 0x83, trail from
        // 0x40, skipping 0x7F.
        const std::uint32_t trail = 0x40 + (cp - 0x30A1);
        Append(text, 0x83);
        Append(text, static_cast<std::uint8_t>(trail >= 0x7F ? trail + 1 : trail));
    } else if (cp == 0x30FC) {  // prolonged sound mark
        Append(text, 0x81);
        Append(text, 0x5B);
    } else {
        for (const Kanji& k : kKanji) {
            if (k.code_point == cp) {
                Append(text, k.lead);
                Append(text, k.trail);
                return;
            }
        }
        CharacterNotEncodable();
    }
}

}  // namespace cp932_detail

constexpr Cp932Text EncodeCp932(const char* utf8)
{
    Cp932Text text;
    for (std::size_t i = 0; utf8[i] != '\0';) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        std::uint32_t cp = 0;
        int extra = 0;
        if (b0 < 0x80) { cp = b0; }
        else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1Fu; extra = 1; }
        else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0Fu; extra = 2; }
        else { cp = b0 & 0x07u; extra = 3; }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) cp = cp << 6 | (static_cast<std::uint8_t>(utf8[i]) & 0x3Fu);
        cp932_detail::AppendCodePoint(text, cp);
    }
    return text;
}

}  // namespace morvex

#endif
