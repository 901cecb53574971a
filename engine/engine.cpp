/*
 * Paints one transition frame on raw pixel rows: it looks up the entry, checks the arguments and
 * layouts, and only then hands over to the painter. A refusal returns false before any pixel is
 * written.
 */
#include "engine/engine.h"

#include <cstddef>
#include <limits>

#include "engine/catalogue/transition_catalogue.h"
#include "engine/paint_transition.h"

namespace morvex {

namespace {

bool KnownFormat(PixelFormat format)
{
    return format == PixelFormat::kBgr24 || format == PixelFormat::kBgra32 || format == PixelFormat::kRgba32;
}

// Sizes that fit, a row step that holds a row, and every byte of the last
// row addressable: (height - 1) x stride + width x pixel size within the
// address space.
bool ValidLayout(const PictureLayout& l)
{
    if (!KnownFormat(l.format) || l.width < 0 || l.height < 0) return false;
    const std::int64_t row_bytes = std::int64_t{l.width} * BytesPerPixel(l.format);
    // This also refuses a negative row step, so the unsigned conversions below keep the value.
    if (l.stride < row_bytes) return false;
    if (l.height == 0) return true;
    constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
    const auto stride = static_cast<std::uint64_t>(l.stride);
    const auto rows_before_last = static_cast<std::uint64_t>(l.height) - 1;
    // Dividing the limit avoids a product that could overflow. A zero stride gets this far only
    // when a row has no bytes, and is accepted before the division.
    return stride == 0 || rows_before_last <= (kLimit - static_cast<std::uint64_t>(row_bytes)) / stride;
}

}  // namespace

bool PaintPixels(int index, const SourcePicture& from, const SourcePicture& to, const TargetPicture& canvas,
                 std::uint32_t a, std::uint32_t b)
{
    if (index < 0 || index >= kTransitionCount) return false;
    const TransitionEntry& entry = kTransitionCatalogue[index];
    // Since a is unsigned, b = 0 fails here too.
    if (a >= b || b > entry.max_frames) return false;
    if (from.rows == nullptr || to.rows == nullptr || canvas.rows == nullptr) return false;
    if (!ValidLayout(from.layout) || !ValidLayout(to.layout) || !ValidLayout(canvas.layout)) return false;
    const PixelFormat format = from.layout.format;
    if (to.layout.format != format || canvas.layout.format != format) return false;
    // The to-picture may have a size of its own; the canvas must match the from-picture.
    if (canvas.layout.width != from.layout.width || canvas.layout.height != from.layout.height) return false;
    PaintTransition(entry, {canvas, from, to}, a, b);
    return true;
}

}  // namespace morvex
