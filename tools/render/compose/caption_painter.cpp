#include "tools/render/compose/caption_painter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/text_renderer.h"

namespace morvex::render {
namespace {

constexpr const char* kFallbackOrder[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
};

constexpr Rgb kText{255, 255, 255};
constexpr Rgb kOutline{16, 16, 16};

std::string EncodeUtf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

CaptionPainter::CaptionPainter()
{
    for (const char* file : kFallbackOrder) {
        if (access(file, R_OK) != 0) continue;
        try {
            fonts_.push_back(std::make_unique<TextRenderer>(file));
        } catch (const RenderError&) {
            // A broken font file is skipped: the next in the order draws.
        }
    }
    auto chosen = std::make_unique<TextRenderer>();
    if (chosen->has_font()) fonts_.push_back(std::move(chosen));
}

CaptionPainter::~CaptionPainter() = default;

std::vector<CaptionPainter::Run> CaptionPainter::Runs(const std::string& utf8) const
{
    std::vector<Run> runs;
    for (const char32_t cp : DecodeUtf8(utf8)) {
        const std::string one = EncodeUtf8(cp);
        const TextRenderer* font = fonts_.front().get();
        for (const auto& f : fonts_)
            if (f->Covers(one)) {
                font = f.get();
                break;
            }
        // A space belongs to the run it is in.
        if (!runs.empty() && (runs.back().font == font || cp == U' ')) {
            runs.back().text += one;
        } else {
            runs.push_back({font, one});
        }
    }
    return runs;
}

int CaptionPainter::Width(const std::vector<Run>& runs, int size) const
{
    int width = 0;
    for (const Run& r : runs) width += r.font->Measure(r.text, size);
    return width;
}

void CaptionPainter::DrawLine(PackedPicture& picture, int centre, int baseline, int size, int max_width,
                              const std::string& utf8) const
{
    const std::vector<Run> runs = Runs(utf8);
    // Smaller letters for a long line, down to 12 pixels; beyond that the
    // line is cut at the picture's edges.
    int width = Width(runs, size);
    while (width > max_width && size > 12) {
        const int smaller = std::max(12, size * max_width / std::max(width, 1));
        if (smaller >= size) break;
        size = smaller;
        width = Width(runs, size);
    }
    const int outline = std::max(1, size / 14);
    const int left = centre - width / 2;
    const auto draw = [&](int dx, int dy, Rgb colour) {
        int x = left + dx;
        for (const Run& r : runs) {
            r.font->Draw(picture, x, baseline + dy, r.text, size, colour);
            x += r.font->Measure(r.text, size);
        }
    };
    for (int dy = -outline; dy <= outline; ++dy)
        for (int dx = -outline; dx <= outline; ++dx)
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= outline * outline + 1) draw(dx, dy, kOutline);
    draw(0, 0, kText);
}

void CaptionPainter::DrawCaption(PackedPicture& picture, const std::string& utf8) const
{
    if (fonts_.empty() || utf8.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    const int h = picture.height(), w = picture.width();
    const int size = std::max(12, std::min(h / 18, w / 12));
    DrawLine(picture, w / 2, h - std::max(size / 2, h / 14), size, w * 9 / 10, utf8);
}

PackedPicture CaptionPainter::TitleCard(int width, int height, Rgb background, const std::string& utf8) const
{
    PackedPicture card(width, height, true);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = card.Row(y);
        for (int x = 0; x < width; ++x) row[3 * x] = background.b, row[3 * x + 1] = background.g, row[3 * x + 2] = background.r;
    }
    if (fonts_.empty() || utf8.empty()) return card;
    const std::lock_guard<std::mutex> lock(mutex_);
    const int size = std::max(12, std::min(height / 10, width / 8));
    DrawLine(card, width / 2, height / 2 + size * 3 / 8, size, width * 9 / 10, utf8);
    return card;
}

}  // namespace morvex::render
