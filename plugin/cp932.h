// Compile-time conversion of the transition names from UTF-8 to code page
// 932 (Shift_JIS as Japanese Windows has it), for builds without a Windows
// resource loader. It knows only the characters the names use; a name with
// any other character, or too long for the record, stops the build with an
// error naming the transition and the character (transition_list.h), so a
// new name can never be encoded wrongly.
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

// One character's bytes; `count` 0 when the table lacks the character.
struct Encoded {
    std::uint8_t bytes[2] = {};
    std::size_t count = 0;
};

constexpr Encoded EncodeCodePoint(std::uint32_t cp)
{
    Encoded e;
    if (cp < 0x80) {
        e.bytes[0] = static_cast<std::uint8_t>(cp);
        e.count = 1;
    } else if (cp >= 0x30A1 && cp <= 0x30F6) {
        // Katakana fill JIS row 5 in Unicode order: lead 0x83, trail from
        // 0x40, skipping 0x7F.
        const std::uint32_t trail = 0x40 + (cp - 0x30A1);
        e.bytes[0] = 0x83;
        e.bytes[1] = static_cast<std::uint8_t>(trail >= 0x7F ? trail + 1 : trail);
        e.count = 2;
    } else if (cp == 0x30FC) {  // prolonged sound mark
        e.bytes[0] = 0x81;
        e.bytes[1] = 0x5B;
        e.count = 2;
    } else {
        for (const Kanji& k : kKanji) {
            if (k.code_point == cp) {
                e.bytes[0] = k.lead;
                e.bytes[1] = k.trail;
                e.count = 2;
                return e;
            }
        }
    }
    return e;
}

// The code point starting at utf8[*i]; *i moves past it.
constexpr std::uint32_t NextCodePoint(const char* utf8, std::size_t* i)
{
    const auto b0 = static_cast<std::uint8_t>(utf8[*i]);
    std::uint32_t cp = 0;
    int extra = 0;
    if (b0 < 0x80) { cp = b0; }
    else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1Fu; extra = 1; }
    else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0Fu; extra = 2; }
    else { cp = b0 & 0x07u; extra = 3; }
    ++*i;
    for (int k = 0; k < extra && utf8[*i] != '\0'; ++k, ++*i)
        cp = cp << 6 | (static_cast<std::uint8_t>(utf8[*i]) & 0x3Fu);
    return cp;
}

}  // namespace cp932_detail

// The first character of the text that the table above lacks, or 0.
constexpr std::uint32_t FirstUnencodableCharacter(const char* utf8)
{
    for (std::size_t i = 0; utf8[i] != '\0';) {
        const std::uint32_t cp = cp932_detail::NextCodePoint(utf8, &i);
        if (cp932_detail::EncodeCodePoint(cp).count == 0) return cp;
    }
    return 0;
}

// Bytes of the text in code page 932, without the NUL.
constexpr std::size_t Cp932Length(const char* utf8)
{
    std::size_t length = 0;
    for (std::size_t i = 0; utf8[i] != '\0';)
        length += cp932_detail::EncodeCodePoint(cp932_detail::NextCodePoint(utf8, &i)).count;
    return length;
}

// The text in code page 932. Only for texts whose characters the table
// holds and that fit the record (FirstUnencodableCharacter,
// Cp932Length): others lose what does not convert or fit.
constexpr Cp932Text EncodeCp932(const char* utf8)
{
    Cp932Text text;
    for (std::size_t i = 0; utf8[i] != '\0';) {
        const cp932_detail::Encoded e = cp932_detail::EncodeCodePoint(cp932_detail::NextCodePoint(utf8, &i));
        if (text.length + e.count >= kNameCapacity) break;
        for (std::size_t k = 0; k < e.count; ++k) text.bytes[text.length++] = static_cast<char>(e.bytes[k]);
    }
    return text;
}

}  // namespace morvex

#endif
