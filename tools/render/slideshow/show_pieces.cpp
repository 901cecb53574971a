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

std::vector<ShowPiece> CutIntoPieces(const SlideshowTiming& timing, std::int64_t min_frames)
{
    std::vector<ShowPiece> pieces;
    ShowPiece piece = WholeShow(timing);
    min_frames = std::max(min_frames, (piece.frames + kMostPieces - 1) / kMostPieces);
    for (int i = 1; i < timing.pictures(); ++i) {
        const std::int64_t start = timing.HoldStart(i);
        if (start - piece.first_frame < min_frames || start >= timing.total_frames()) continue;
        piece.end_picture = i;
        piece.frames = start - piece.first_frame;
        pieces.push_back(piece);
        piece = {i, timing.pictures(), start, timing.total_frames() - start};
    }
    pieces.push_back(piece);
    return pieces;
}

}  // namespace morvex::render
