// Text about transitions: the plug-in's names arrive in code page 932 and
// are shown in UTF-8; file names use a plain-ASCII slug made from them.
#ifndef MORVEX_RENDER_TRANSITION_TEXT_H
#define MORVEX_RENDER_TRANSITION_TEXT_H

#include <string>

namespace morvex::render {

// Converts code page 932 text to UTF-8; bytes that do not convert become
// U+FFFD.
std::string Cp932ToUtf8(const std::string& text);

// A lower-case ASCII slug for a UTF-8 name: the Japanese words of the
// catalogue are translated ("水平スライド in" -> "horizontal-slide-in"), ASCII
// words kept, anything else dropped. "transition" when nothing is left.
std::string Slug(const std::string& utf8_name);

// "07-wipe-right": the index, two digits, and the slug; unique per row.
std::string FileStem(int index, const std::string& slug);

}  // namespace morvex::render

#endif
