// The contact sheet: one row per transition, labelled with its index, its
// name and its slug; columns show the from-picture, a few frames spread
// across the transition, and the to-picture. A caption row on top says
// which frame each column holds.
#ifndef MORVEX_RENDER_CONTACT_SHEET_H
#define MORVEX_RENDER_CONTACT_SHEET_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/packed_picture.h"
#include "tools/render/text_renderer.h"

namespace morvex::render {

struct SheetRowLabel {
    int index = 0;
    std::string name;  // UTF-8
    std::string slug;  // ASCII
};

// Frames shown for a b-frame transition: up to five, spread evenly, in
// increasing order.
std::vector<std::uint32_t> SheetFrames(std::uint32_t b);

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

private:
    void CellOrigin(std::size_t row, int column, int& x, int& y) const;
    void Blit(const PackedPicture& thumb, int x, int y);

    std::vector<std::uint32_t> frames_;
    std::size_t rows_;
    int thumb_width_ = 0;
    int thumb_height_ = 0;
    int label_width_ = 0;
    int header_height_ = 0;
    PackedPicture sheet_;
};

}  // namespace morvex::render

#endif
