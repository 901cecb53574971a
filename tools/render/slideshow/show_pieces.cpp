/*
 * Cuts a show into consecutive frame ranges at the starts of holds, in one pass that keeps a
 * current piece running to the show's end and shortens it when the next picture no longer fits.
 */
#include "tools/render/slideshow/show_pieces.h"

#include <algorithm>

namespace morvex::render {
namespace {

constexpr std::int64_t kMostPieces = 16;

}  // namespace

ShowPiece WholeShow(const SlideshowTiming& timing)
{
    return {0, timing.pictures(), 0, timing.total_frames()};
}

std::vector<ShowPiece> CutIntoPieces(const SlideshowTiming& timing, std::int64_t limit)
{
    std::vector<ShowPiece> pieces;
    ShowPiece piece = WholeShow(timing);
    // Rounded up: 3200 frames and a limit of 100 give 3215 / 16 = 200, so 200 applies.
    limit = std::max(limit, (piece.frames + kMostPieces - 1) / kMostPieces);
    std::int64_t start = 0;  // of picture i's hold
    for (int i = 1; i < timing.pictures(); ++i) {
        const std::size_t before = static_cast<std::size_t>(i - 1);
        start += timing.holds[before] + timing.transitions[before];
        // A cut here would leave an empty piece.
        if (start <= piece.first_frame || start >= timing.total_frames()) continue;
        // The piece grows picture by picture while the next one still fits.
        const std::int64_t next = i + 1 < timing.pictures()
                                      ? start + timing.holds[before + 1] + timing.transitions[before + 1]
                                      : timing.total_frames();
        // With a limit of 100 and pictures of 40 frames each, the third does not fit (120), so the
        // cut falls at 80.
        if (next - piece.first_frame <= limit) continue;
        piece.end_picture = i;
        piece.frames = start - piece.first_frame;
        pieces.push_back(piece);
        piece = {i, timing.pictures(), start, timing.total_frames() - start};
    }
    pieces.push_back(piece);
    return pieces;
}

}  // namespace morvex::render
