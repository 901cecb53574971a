/*
 * Turns a transition's name into text for display and for file names. Cp932ToUtf8 converts the raw
 * bytes with iconv; Slug expects UTF-8, so the conversion has to come first, and FileStem puts the
 * row's number before the slug. Slug scans from left to right, collecting ASCII letters and digits
 * into words and looking up Japanese words in a fixed table.
 */
#include "tools/render/compose/transition_text.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <vector>

namespace morvex::render {
namespace {

// The words the catalogue's names are made of, longest first where one
// begins another.
struct Word {
    const char* japanese;
    const char* english;
};
constexpr Word kWords[] = {
    {"水平", "horizontal"},
    {"垂直", "vertical"},
    {"スライド", "slide"},
    {"ボックス", "box"},
    {"サークル", "circle"},
    {"ワイプ", "wipe"},
    {"チェックボード", "checkerboard"},
    {"スプリット", "split"},
    {"ランバムバー", "random-bars"},
    {"ランダムバー", "random-bars"},
};

// Ignoring empty words lets callers flush at every separator without producing doubled or leading
// hyphens.
void AppendWord(std::string& slug, const std::string& word)
{
    if (word.empty()) return;
    if (!slug.empty()) slug += '-';
    slug += word;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep the ASCII and mark the rest.
        std::string out;
        // The marks are per byte here, not per character.
        for (char c : text) out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
        return out;
    }
    std::string out;
    std::vector<char> input(text.begin(), text.end());
    char* in = input.data();
    std::size_t in_left = input.size();
    char buffer[256];
    while (in_left > 0) {
        char* o = buffer;
        std::size_t o_left = sizeof buffer;
        // iconv moves `in` and `o` forward even when it stops early, so whatever it converted
        // before a bad byte is still appended below.
        const std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        // E2BIG only means that the buffer is full: the next round resumes where iconv stopped.
        // Any other error must consume a byte, or the loop would never end.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: replace one byte and go on.
            out += "\xEF\xBF\xBD";
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return out;
}

std::string Slug(const std::string& name)
{
    std::string slug;
    std::string ascii_word;
    std::size_t i = 0;
    while (i < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (std::isalnum(c) != 0) {
                ascii_word += static_cast<char>(std::tolower(c));
            } else {
                AppendWord(slug, ascii_word);
                ascii_word.clear();
            }
            ++i;
            continue;
        }
        // A non-ASCII byte also ends an ASCII word, so "inワイプ" becomes "in-wipe".
        AppendWord(slug, ascii_word);
        ascii_word.clear();
        bool matched = false;
        for (const Word& w : kWords) {
            const std::size_t n = std::strlen(w.japanese);
            // Only a match starting exactly at i counts, and the first entry that fits wins, so a
            // word that begins another must come after it in the table.
            if (name.compare(i, n, w.japanese) == 0) {
                AppendWord(slug, w.english);
                i += n;
                matched = true;
                break;
            }
        }
        if (!matched) {
            // Skip one UTF-8 character.
            ++i;
            while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
        }
    }
    // A word that runs to the end of the name has met no separator yet, like the "in" of "水平スライド
    // in".
    AppendWord(slug, ascii_word);
    return slug.empty() ? "transition" : slug;
}

std::string FileStem(int index, const std::string& slug)
{
    char number[16];
    // Two digits are a minimum: 7 gives "07" and 123 stays "123".
    std::snprintf(number, sizeof number, "%02d", index);
    return std::string(number) + "-" + slug;
}

}  // namespace morvex::render
