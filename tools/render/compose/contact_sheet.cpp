/*
 * Lays out a grid of thumbnails with captions and row labels, and draws it into one picture. The
 * constructor works out all the sizes, allocates the sheet and draws everything but the frames in
 * between, which arrive later through Place. ColumnOf tells a caller which column, if any, a frame
 * belongs in. CellOrigin and ThumbOrigin turn a row and column into pixels from the stored sizes,
 * so those must be final before anything is drawn.
 */
#include "tools/render/compose/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

constexpr int kMargin = 12;
constexpr int kGap = 6;
constexpr int kThumbMaxWidth = 160;
constexpr int kThumbMaxHeight = 100;
constexpr int kNameSize = 17;
constexpr int kSlugSize = 13;
constexpr int kCaptionSize = 13;
constexpr int kLabelGap = 6;  // between a row's name and its slug
constexpr int kMinLabelWidth = 120;
constexpr int kMaxLabelWidth = 360;
constexpr std::uint32_t kMaxShownFrames = 5;

constexpr Rgb kBackground{38, 38, 42};
constexpr Rgb kNameColour{242, 242, 242};
constexpr Rgb kSlugColour{150, 150, 160};
constexpr Rgb kCaptionColour{180, 180, 190};

void Fill(PackedPicture& p, Rgb c)
{
    for (int y = 0; y < p.height(); ++y) {
        std::uint8_t* row = p.Row(y);
        for (int x = 0; x < p.width(); ++x) row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
    }
}

}  // namespace

// Frames count from 0 here. With b = 10, five are shown at 11/6 steps: 1.83, 3.67, 5.5, 7.33 and
// 9.17 round to 2, 4, 6, 7 and 9, giving frames 1, 3, 5, 6 and 8. Up to b = 5 every frame is
// shown, and b = 0 gives an empty list.
std::vector<std::uint32_t> SheetFrames(std::uint32_t b)
{
    std::vector<std::uint32_t> frames;
    const std::uint32_t shown = std::min(b, kMaxShownFrames);
    for (std::uint32_t j = 1; j <= shown; ++j) {
        // Spread over the transition: frame a sits at (a + 1) / (b + 1).
        const double at = static_cast<double>(j) * (b + 1) / (shown + 1);
        const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(std::lround(at) - 1, 0L, static_cast<long>(b) - 1));
        if (frames.empty() || a > frames.back()) frames.push_back(a);
    }
    return frames;
}

// Cuts from the end, one character at a time, and measures with the ellipsis included. The result
// may be the ellipsis alone, or empty when even that is too wide.
std::string FitText(const TextRenderer& text, const std::string& utf8, int pixel_size, int max_width)
{
    if (text.Measure(utf8, pixel_size) <= max_width) return utf8;
    const std::string ellipsis = "\u2026";
    std::string cut = utf8;
    while (!cut.empty()) {
        // Drop one whole UTF-8 character.
        std::size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.erase(end);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (text.Measure(cut + ellipsis, pixel_size) <= max_width) return cut + ellipsis;
    }
    return "";
}

ContactSheet::ContactSheet(int picture_width, int picture_height, std::uint32_t b,
                           const std::vector<SheetRowLabel>& rows, const PackedPicture& from, const PackedPicture& to,
                           const TextRenderer& text)
    : frames_(SheetFrames(b)), rows_(rows.size()), columns_(static_cast<int>(frames_.size()) + 2)
{
    FitInside(picture_width, picture_height, kThumbMaxWidth, kThumbMaxHeight, thumb_width_, thumb_height_);

    std::vector<std::string> captions;
    for (int column = 0; column < columns_; ++column) {
        if (column == 0)
            captions.push_back("from");
        else if (column == columns_ - 1)
            captions.push_back("to");
        else
            captions.push_back("frame " + std::to_string(frames_[static_cast<std::size_t>(column - 1)] + 1) + "/" +
                               std::to_string(b));
    }
    // A cell is as wide as its widest caption and as tall as a row's label,
    // whatever the pictures' shape: a portrait's thumbnail is narrow, a
    // panorama's flat.
    const bool has_text = text.has_font();
    cell_width_ = thumb_width_;
    for (const std::string& caption : captions)
        cell_width_ = std::max(cell_width_, text.Measure(caption, kCaptionSize) + kGap);
    const int label_block = kNameSize + kLabelGap + kSlugSize;
    // With a font, a cell is at least 17 + 6 + 13 + 4 = 40 high, so that both label lines fit
    // beside a flat thumbnail.
    cell_height_ = std::max(thumb_height_, has_text ? label_block + 4 : 0);

    // Labels: as wide as the widest, within reason; longer ones are cut.
    std::vector<std::string> titles;
    label_width_ = has_text ? kMinLabelWidth : 0;
    for (const SheetRowLabel& row : rows) {
        // A name the font cannot draw is replaced by the slug, which then stands alone on its row.
        titles.push_back(std::to_string(row.index) + "  " + (text.Covers(row.name) ? row.name : row.slug));
        label_width_ = std::max(label_width_, text.Measure(titles.back(), kNameSize) + 2 * kGap);
        label_width_ = std::max(label_width_, text.Measure(row.slug, kSlugSize) + 2 * kGap);
    }
    label_width_ = std::min(label_width_, kMaxLabelWidth);
    header_height_ = has_text ? kCaptionSize + 10 : 0;
    // Gaps lie only between cells, hence one fewer than there are columns. Seven columns of 160
    // with labels of 120 make 24 + 120 + 1120 + 36 = 1300.
    const int width = 2 * kMargin + label_width_ + columns_ * cell_width_ + (columns_ - 1) * kGap;
    const int height = 2 * kMargin + header_height_ + static_cast<int>(rows_) * (cell_height_ + kGap) - kGap;
    sheet_ = PackedPicture(width, std::max(height, 1), true);
    Fill(sheet_, kBackground);

    for (int column = 0; column < columns_; ++column) {
        int x, y;
        CellOrigin(0, column, x, y);
        const std::string caption = FitText(text, captions[static_cast<std::size_t>(column)], kCaptionSize, cell_width_);
        DrawText(text, x + (cell_width_ - text.Measure(caption, kCaptionSize)) / 2, kMargin, caption, kCaptionSize,
                 kCaptionColour);
    }

    // Labels and the two end columns, the same in every row.
    const PackedPicture from_thumb = FitPicture(from, thumb_width_, thumb_height_, Fit::kCover);
    const PackedPicture to_thumb = FitPicture(to, thumb_width_, thumb_height_, Fit::kCover);
    // Labels start at the margin and end a gap short of the first cell, so a cut label does not
    // touch the picture.
    const int text_width = label_width_ - kGap;
    for (std::size_t r = 0; r < rows_; ++r) {
        const SheetRowLabel& row = rows[r];
        int x, y;
        CellOrigin(r, 0, x, y);
        const bool japanese = text.Covers(row.name);
        // One line or two, centred as a block: in a cell 100 high, two lines start 32 below its
        // top and a single one 41.
        const int block = japanese ? label_block : kNameSize;
        const int top = y + (cell_height_ - block) / 2;
        if (has_text) {
            DrawText(text, kMargin, top, FitText(text, titles[r], kNameSize, text_width), kNameSize, kNameColour);
            if (japanese)
                DrawText(text, kMargin, top + kNameSize + kLabelGap, FitText(text, row.slug, kSlugSize, text_width),
                         kSlugSize, kSlugColour);
        }
        ThumbOrigin(r, 0, x, y);
        Blit(from_thumb, x, y);
        ThumbOrigin(r, columns_ - 1, x, y);
        Blit(to_thumb, x, y);
    }
}

void ContactSheet::DrawText(const TextRenderer& text, int x, int top, const std::string& utf8, int size, Rgb colour)
{
    if (utf8.empty() || !text.has_font()) return;
    // The baseline sits a fifth of the size above the bottom of the line.
    text.Draw(sheet_, x, top + size - size / 5, utf8, size, colour);
    // Records the box of the text as drawn, after any cutting; empty text leaves no box.
    text_boxes_.push_back({x, top, text.Measure(utf8, size), size});
}

std::vector<SheetBox> ContactSheet::picture_boxes() const
{
    std::vector<SheetBox> boxes;
    for (std::size_t r = 0; r < rows_; ++r)
        for (int column = 0; column < columns_; ++column) {
            int x, y;
            ThumbOrigin(r, column, x, y);
            boxes.push_back({x, y, thumb_width_, thumb_height_});
        }
    return boxes;
}

// Takes the numbering of SheetFrames, from 0. The 1 added skips the from-picture in column 0, so
// the first frame shown is in column 1.
int ContactSheet::ColumnOf(std::uint32_t a) const
{
    const auto it = std::find(frames_.begin(), frames_.end(), a);
    return it == frames_.end() ? -1 : static_cast<int>(it - frames_.begin()) + 1;
}

// The row must be below row_count() and the column one of the sheet's, so a -1 from ColumnOf has
// to be filtered out first. It only reads the layout and writes pixels inside its own thumbnail,
// which is what lets threads fill different cells at once.
void ContactSheet::Place(std::size_t row, int column, const PackedPicture& frame)
{
    const PackedPicture thumb =
        FitPicture(frame, thumb_width_, thumb_height_, Fit::kCover);
    int x, y;
    ThumbOrigin(row, column, x, y);
    Blit(thumb, x, y);
}

// With labels of 120 and cells of 160 x 100 under a header of 23, row 1, column 2 starts at x = 12
// + 120 + 2 * 166 = 464 and y = 12 + 23 + 106 = 141.
void ContactSheet::CellOrigin(std::size_t row, int column, int& x, int& y) const
{
    x = kMargin + label_width_ + column * (cell_width_ + kGap);
    y = kMargin + header_height_ + static_cast<int>(row) * (cell_height_ + kGap);
}

void ContactSheet::ThumbOrigin(std::size_t row, int column, int& x, int& y) const
{
    CellOrigin(row, column, x, y);
    x += (cell_width_ - thumb_width_) / 2;
    y += (cell_height_ - thumb_height_) / 2;
}

// Copies whole rows of 3 bytes a pixel without clipping: the thumbnail must lie entirely within
// the sheet.
void ContactSheet::Blit(const PackedPicture& thumb, int x, int y)
{
    for (int ty = 0; ty < thumb.height(); ++ty)
        std::memcpy(sheet_.Row(y + ty) + 3 * x, thumb.Row(ty), static_cast<std::size_t>(thumb.width()) * 3);
}

}  // namespace morvex::render
