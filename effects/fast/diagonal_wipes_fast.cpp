// Fast diagonal wipes: every row is one run of the from-picture beside the
// rest of the to-picture's row, written once.
#include <algorithm>

#include "effects/effects.h"
#include "effects/fast/row_composer.h"

namespace morvex {

namespace {

void Diagonal(const FastFrame& f, std::int32_t corner_mode)
{
    WriteCanvasHeader(f, Canvas::kBlank);
    const std::int64_t w = f.from_geometry.width, h = f.from_geometry.height;
    const bool keeps_left = corner_mode == kKeepLeftFromBottom || corner_mode == kKeepLeftFromTop;
    const bool from_top = corner_mode == kKeepLeftFromTop || corner_mode == kKeepRightFromTop;
    // The plain routine's diagonal position, fraction first.
    const double fraction = keeps_left ? RemainFraction(f.a, f.b) : FrameFraction(f.a, f.b);
    const std::int64_t n = Round(fraction * ToDouble(w + h));

    const Geometry24& g = f.from_geometry;
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(w);
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t y = StorageOrderRow(g, i);
        const std::int64_t j = from_top ? y : h - 1 - y;  // the row's place in the mode's order
        // Modes 0, 1: from-pixels 0 .. min(n - j, W) - 1, none once n - j <= 0.
        // Modes 2, 3: from-pixels max(n - j, 0) .. W - 1, none once n - j >= W.
        const auto split = 3 * static_cast<std::size_t>(std::clamp<std::int64_t>(n - j, 0, w));
        PackedImage* dst = f.canvas + RowOffset(g, y);
        const PackedImage* from_row = f.from + RowOffset(g, y);
        const PackedImage* to_row = f.to + RowOffset(f.to_geometry, y);
        const PackedImage* left = keeps_left ? from_row : to_row;
        const PackedImage* right = keeps_left ? to_row : from_row;
        std::memcpy(dst, left, split);
        std::memcpy(dst + split, right + split, row_bytes - split);
    }
}

}  // namespace

void FastDiagonalWipeLeftDown(const FastFrame& f) { Diagonal(f, kKeepLeftFromBottom); }
void FastDiagonalWipeLeftUp(const FastFrame& f) { Diagonal(f, kKeepLeftFromTop); }
void FastDiagonalWipeRightDown(const FastFrame& f) { Diagonal(f, kKeepRightFromTop); }
void FastDiagonalWipeRightUp(const FastFrame& f) { Diagonal(f, kKeepRightFromBottom); }

}  // namespace morvex
