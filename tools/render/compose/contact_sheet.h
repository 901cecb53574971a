// The contact sheet: one row per transition, labelled with its index, its
// name and its slug; columns show the from-picture, a few frames spread
// across the transition, and the to-picture. A caption row on top says
// which frame each column holds.
#ifndef MORVEX_RENDER_CONTACT_SHEET_H
#define MORVEX_RENDER_CONTACT_SHEET_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/input/packed_picture.h"
#include "tools/render/compose/text_renderer.h"

namespace morvex::render {

struct SheetRowLabel {
    int index = 0;
    std::string name;  // UTF-8
    std::string slug;  // ASCII
};

// `utf8` cut to at most `max_width` pixels at `pixel_size`, ending in "…"
// when shortened.
std::string FitText(const TextRenderer& text, const std::string& utf8, int pixel_size, int max_width);

// Frames shown for a b-frame transition: up to five, spread evenly, in
// increasing order.
std::vector<std::uint32_t> SheetFrames(std::uint32_t b);

// A rectangle of the sheet, in pixels.
struct SheetBox {
    int x = 0, y = 0, width = 0, height = 0;
};

class ContactSheet {
public:
    // Lays out the sheet for pictures of picture_width x picture_height
    // and draws the background, captions, labels and the two end columns.
    ContactSheet(int picture_width, int picture_height, std::uint32_t b, const std::vector<SheetRowLabel>& rows,
                 const PackedPicture& from, const PackedPicture& to, const TextRenderer& text);

    // The sheet column of frame a (1 ... frames), or -1 when the sheet does
    // not show it.
    int ColumnOf(std::uint32_t a) const;
    // Scales `frame` into the cell; cells are disjoint, so different cells
    // may be filled from different threads at once.
    void Place(std::size_t row, int column, const PackedPicture& frame);

    const PackedPicture& picture() const { return sheet_; }
    std::size_t row_count() const { return rows_; }

    // Where the text went (column captions, row names and slugs, each as
    // drawn) and where the pictures went, for checking the layout.
    const std::vector<SheetBox>& text_boxes() const { return text_boxes_; }
    std::vector<SheetBox> picture_boxes() const;

private:
    // Top-left corner of the thumbnail in a cell: centred in the cell.
    void ThumbOrigin(std::size_t row, int column, int& x, int& y) const;
    void CellOrigin(std::size_t row, int column, int& x, int& y) const;
    void Blit(const PackedPicture& thumb, int x, int y);
    void DrawText(const TextRenderer& text, int x, int top, const std::string& utf8, int size, Rgb colour);

    std::vector<std::uint32_t> frames_;
    std::size_t rows_;
    int columns_ = 0;
    int thumb_width_ = 0;
    int thumb_height_ = 0;
    int cell_width_ = 0;
    int cell_height_ = 0;
    int label_width_ = 0;
    int header_height_ = 0;
    std::vector<SheetBox> text_boxes_;
    PackedPicture sheet_;
};

}  // namespace morvex::render

#endif
