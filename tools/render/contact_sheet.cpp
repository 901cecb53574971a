/*
 * Lays out one picture with a row per transition: a label, the from-picture, a few sampled frames
 * and the to-picture. The constructor picks the frames, sizes the sheet and paints all that is
 * known beforehand; Place later fills in the frame cells one by one, in whatever order they
 * arrive. ColumnOf tells which column a frame belongs in. Sheet size and cell positions both
 * derive from the same margins, gaps, thumb size and label width, so a change to the layout must
 * be made in both.
 */
#include "tools/render/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/render/picture_input.h"

namespace morvex::render {
namespace {

constexpr int kMargin = 12;
constexpr int kGap = 6;
constexpr int kThumbMaxWidth = 160;
constexpr int kThumbMaxHeight = 100;
constexpr int kNameSize = 17;
constexpr int kSlugSize = 13;
constexpr int kCaptionSize = 13;
constexpr std::uint32_t kMaxShownFrames = 5;

constexpr Rgb kBackground{38, 38, 42};
constexpr Rgb kNameColour{242, 242, 242};
constexpr Rgb kSlugColour{150, 150, 160};
constexpr Rgb kCaptionColour{180, 180, 190};

// Pixels are stored blue, green, red, the order TextRenderer::Draw also writes.
void Fill(PackedPicture& p, Rgb c)
{
    for (int y = 0; y < p.height(); ++y) {
        std::uint8_t* row = p.Row(y);
        for (int x = 0; x < p.width(); ++x) row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
    }
}

}  // namespace

std::vector<std::uint32_t> SheetFrames(std::uint32_t b)
{
    std::vector<std::uint32_t> frames;
    const std::uint32_t shown = std::min(b, kMaxShownFrames);
    for (std::uint32_t j = 1; j <= shown; ++j) {
        // Spread over the transition: frame a sits at (a + 1) / (b + 1).
        const double at = static_cast<double>(j) * (b + 1) / (shown + 1);
        // For b = 20 five frames are shown, at 3.5, 7, 10.5, 14 and 17.5, which round to frames 3,
        // 6, 10, 13 and 17 counted from 0. For b = 3 all three are taken.
        const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(std::lround(at) - 1, 0L, static_cast<long>(b) - 1));
        // Keeps the list strictly rising, so no frame gets two columns. With b = 0 the loop never
        // runs and the list stays empty.
        if (frames.empty() || a > frames.back()) frames.push_back(a);
    }
    return frames;
}

ContactSheet::ContactSheet(int picture_width, int picture_height, std::uint32_t b,
                           const std::vector<SheetRowLabel>& rows, const PackedPicture& from, const PackedPicture& to,
                           const TextRenderer& text)
    : frames_(SheetFrames(b)), rows_(rows.size())
{
    // The thumb size must be known before the sheet is sized and before CellOrigin is called.
    FitInside(picture_width, picture_height, kThumbMaxWidth, kThumbMaxHeight, thumb_width_, thumb_height_);
    // Labels: as wide as the widest, within reason.
    label_width_ = 120;
    for (const SheetRowLabel& row : rows) {
        // The same string as the title drawn below, so that the width measured is the width
        // needed; the 16 pixels added keep it off the first column.
        const std::string name = std::to_string(row.index) + "  " + (text.Covers(row.name) ? row.name : row.slug);
        label_width_ = std::max(label_width_, text.Measure(name, kNameSize) + 16);
        label_width_ = std::max(label_width_, text.Measure(row.slug, kSlugSize) + 16);
    }
    // A longer label is not shortened. Each row's end thumbs are copied after its text and cover
    // whatever runs beneath them.
    label_width_ = std::min(label_width_, 360);
    header_height_ = text.has_font() ? kCaptionSize + 10 : 0;
    const int columns = static_cast<int>(frames_.size()) + 2;
    const int width = 2 * kMargin + label_width_ + columns * thumb_width_ + (columns - 1) * kGap;
    // Every row brings a gap with it, and the one after the last row is taken off again.
    const int height = 2 * kMargin + header_height_ + static_cast<int>(rows_) * (thumb_height_ + kGap) - kGap;
    sheet_ = PackedPicture(width, std::max(height, 1), true);
    Fill(sheet_, kBackground);

    // Captions over the columns.
    for (int column = 0; column < columns; ++column) {
        // Frames count from 0 inside the program but from 1 in the captions.
        std::string caption;
        if (column == 0)
            caption = "from";
        else if (column == columns - 1)
            caption = "to";
        else
            caption = "frame " + std::to_string(frames_[static_cast<std::size_t>(column - 1)] + 1) + "/" + std::to_string(b);
        int x, y;
        // Only x is used: the captions stand in the header, above row 0.
        CellOrigin(0, column, x, y);
        const int cx = x + (thumb_width_ - text.Measure(caption, kCaptionSize)) / 2;
        text.Draw(sheet_, cx, kMargin + kCaptionSize, caption, kCaptionSize, kCaptionColour);
    }

    // Labels and the two end columns, the same in every row.
    const PackedPicture from_thumb = FitPicture(from, thumb_width_, thumb_height_, Fit::kCover);
    const PackedPicture to_thumb = FitPicture(to, thumb_width_, thumb_height_, Fit::kCover);
    for (std::size_t r = 0; r < rows_; ++r) {
        const SheetRowLabel& row = rows[r];
        int x, y;
        CellOrigin(r, 0, x, y);
        const bool japanese = text.Covers(row.name);
        const std::string title = std::to_string(row.index) + "  " + (japanese ? row.name : row.slug);
        // Name and slug are centred on the thumb as one block: 17 + 6 + 13 = 36 pixels, so beside
        // a thumb 100 high it starts 32 below the top. If the font lacks the name, the slug alone
        // is the title.
        const int block = japanese ? kNameSize + 6 + kSlugSize : kNameSize;
        const int top = y + (thumb_height_ - block) / 2;
        text.Draw(sheet_, kMargin, top + kNameSize - 3, title, kNameSize, kNameColour);
        if (japanese) text.Draw(sheet_, kMargin, top + kNameSize + 6 + kSlugSize - 2, row.slug, kSlugSize, kSlugColour);
        Blit(from_thumb, x, y);
        CellOrigin(r, columns - 1, x, y);
        Blit(to_thumb, x, y);
    }
}

int ContactSheet::ColumnOf(std::uint32_t a) const
{
    const auto it = std::find(frames_.begin(), frames_.end(), a);
    // Column 0 holds the from-picture, hence the 1 added. -1 means the frame is not on the sheet;
    // Place does not check for it, so callers must skip such frames.
    return it == frames_.end() ? -1 : static_cast<int>(it - frames_.begin()) + 1;
}

void ContactSheet::Place(std::size_t row, int column, const PackedPicture& frame)
{
    const PackedPicture thumb =
        FitPicture(frame, thumb_width_, thumb_height_, Fit::kCover);
    int x, y;
    CellOrigin(row, column, x, y);
    Blit(thumb, x, y);
}

void ContactSheet::CellOrigin(std::size_t row, int column, int& x, int& y) const
{
    // With a label width of 120 and thumbs 160 wide, column 1 starts at 12 + 120 + 166 = 298.
    x = kMargin + label_width_ + column * (thumb_width_ + kGap);
    y = kMargin + header_height_ + static_cast<int>(row) * (thumb_height_ + kGap);
}

void ContactSheet::Blit(const PackedPicture& thumb, int x, int y)
{
    // Nothing is clipped here: the cell must lie wholly on the sheet, which holds for rows and
    // columns within the counts the constructor sized it for.
    for (int ty = 0; ty < thumb.height(); ++ty)
        std::memcpy(sheet_.Row(y + ty) + 3 * x, thumb.Row(ty), static_cast<std::size_t>(thumb.width()) * 3);
}

}  // namespace morvex::render
