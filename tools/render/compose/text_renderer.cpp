/*
 * Finds a usable font, then measures and paints UTF-8 text with it on pictures of three bytes a
 * pixel. The constructor settles which face is open. A null face_ afterwards means no text, and
 * Covers, Measure and Draw test for it before they touch FreeType. Text passes through DecodeUtf8
 * and is handled one code point at a time, without kerning or shaping. Measure and Draw are const,
 * yet both set the size of the one shared face and load glyphs into its single slot, so one
 * renderer must not be used by two threads at once.
 */
#include "tools/render/compose/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// The header keeps both handles as void* and so needs no FreeType include; these two casts give
// them their types back.
FT_Library Library(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

// Japanese sample characters the catalogue's names need: katakana and kanji.
constexpr char32_t kJapaneseProbe[] = {U'\u30B9', U'\u6C34', U'\u5782'};

// Font files fontconfig suggests for Japanese sans-serif text, best first.
std::vector<std::string> FontconfigCandidates()
{
    std::vector<std::string> files;
    if (FcInit() == FcFalse) return files;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (pattern == nullptr) return files;
    // Both substitutions must come before the sort: they fill in the configuration's aliases and
    // the default values that matching relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont && files.size() < 8; ++i) {
            FcChar8* file = nullptr;
            // The returned string belongs to the font set, so it is copied into `files` before the
            // set is destroyed below.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    // Nothing else uses fontconfig: release its configuration and caches.
    FcFini();
    return files;
}

// Where Debian's Japanese and Latin fonts live, should fontconfig be absent.
constexpr const char* kKnownFonts[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

}  // namespace

// The lead byte gives the number of continuation bytes and the top bits; each continuation byte
// adds six more. E3 82 B9 starts with 3, becomes 0xC2 with the 02 from 82, then 0x30B9 with the 39
// from B9.
std::u32string DecodeUtf8(const std::string& s)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the string fails here, before the loop below could read
        // past it.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so a good character after a broken lead byte survives: C3 41
        // gives U+FFFD and then "A".
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TextRenderer::TextRenderer(const std::string& font_file)
{
    if (font_file == "none") return;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return;
    library_ = library;
    if (!font_file.empty()) {
        if (Load(font_file)) return;
        // The destructor does not run when a constructor throws, so the library is released here
        // first.
        FT_Done_FreeType(library);
        library_ = nullptr;
        if (access(font_file.c_str(), R_OK) != 0) throw RenderError(font_file, "cannot open the font: " + ErrnoText(errno));
        throw RenderError(font_file, "not a font file FreeType can read");
    }
    // Prefer a font that can draw the Japanese names; otherwise keep the
    // first that loads, for ASCII labels.
    std::vector<std::string> candidates = FontconfigCandidates();
    // These come after fontconfig's files, so they are opened only when none of those can draw the
    // probe characters.
    candidates.insert(candidates.end(), std::begin(kKnownFonts), std::end(kKnownFonts));
    std::string first_loadable;
    for (const std::string& file : candidates) {
        if (!Load(file)) continue;
        bool japanese = true;
        // Glyph index 0 is FreeType's "missing glyph", so one absent character is enough to rule
        // the font out.
        for (char32_t cp : kJapaneseProbe) japanese = japanese && FT_Get_Char_Index(Face(face_), cp) != 0;
        if (japanese) return;
        if (first_loadable.empty()) first_loadable = file;
        // Load overwrites face_ without closing it, so a rejected face is closed before the next
        // file is tried.
        FT_Done_Face(Face(face_));
        face_ = nullptr;
    }
    // The loop closed this font, so it is opened again, which also sets font_file_ back from the
    // last one tried.
    if (!first_loadable.empty()) Load(first_loadable);
}

TextRenderer::~TextRenderer()
{
    // The face goes first, because FT_Done_FreeType also destroys the faces still open in the
    // library.
    if (face_ != nullptr) FT_Done_Face(Face(face_));
    if (library_ != nullptr) FT_Done_FreeType(Library(library_));
}

bool TextRenderer::Load(const std::string& file)
{
    // The fields change only on success. Index 0 takes the first face of a collection such as a
    // .ttc file.
    FT_Face face;
    if (FT_New_Face(Library(library_), file.c_str(), 0, &face) != 0) return false;
    face_ = face;
    font_file_ = file;
    return true;
}

bool TextRenderer::Covers(const std::string& utf8) const
{
    if (face_ == nullptr) return false;
    for (char32_t cp : DecodeUtf8(utf8))
        if (cp != U' ' && FT_Get_Char_Index(Face(face_), cp) == 0) return false;
    return true;
}

int TextRenderer::Measure(const std::string& utf8, int pixel_size) const
{
    if (face_ == nullptr) return 0;
    FT_Face face = Face(face_);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    // Advances are in 64ths of a pixel and are summed before the shift, so the fraction is lost
    // once and not per glyph: 640 + 672 = 1312, which gives 20.
    long width = 0;
    for (char32_t cp : DecodeUtf8(utf8))
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x;
    return static_cast<int>(width >> 6);
}

void TextRenderer::Draw(PackedPicture& canvas, int x, int baseline, const std::string& utf8, int pixel_size,
                        Rgb colour) const
{
    if (face_ == nullptr) return;
    FT_Face face = Face(face_);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    long pen = static_cast<long>(x) << 6;
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int left = static_cast<int>(pen >> 6) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while y grows downwards: baseline 20 and
        // bitmap_top 14 put the first row at y = 6.
        const int top = baseline - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= canvas.height()) continue;
            std::uint8_t* dst = canvas.Row(y);
            const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int px = left + static_cast<int>(col);
                if (px < 0 || px >= canvas.width()) continue;
                const unsigned coverage = src[col];
                if (coverage == 0) continue;
                std::uint8_t* p = dst + 3 * px;
                const std::uint8_t want[3] = {colour.b, colour.g, colour.r};
                // The weights add up to 255, so the result stays within a byte, and 127 rounds to
                // nearest: 200 under black at coverage 128 is (25400 + 127) / 255 = 100.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>((p[k] * (255 - coverage) + want[k] * coverage + 127) / 255);
            }
        }
        pen += g->advance.x;
    }
}

}  // namespace morvex::render
