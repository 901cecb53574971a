// Where a show is cut into pieces that separate encoders take at the same
// time: at the starts of holds, each piece as many whole pictures as fit
// in one keyframe interval of the encoder, so that the pieces' keyframes,
// one at the start of each, are about as many as one stream would have,
// each where a picture starts to be held (docs/performance.md); a long show
// in about sixteen pieces, since each piece's encoder starts afresh, its
// memory new to the process. The cuts follow the show's timing alone, not
// the machine.
#ifndef MORVEX_RENDER_SHOW_PIECES_H
#define MORVEX_RENDER_SHOW_PIECES_H

#include <cstdint>
#include <vector>

#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

// Output frames from the start of picture first_picture's hold up to the
// start of picture end_picture's: those holds and the transitions after
// them, the last into end_picture. A piece whose end_picture is the number
// of pictures ends the show with the last hold.
struct ShowPiece {
    int first_picture = 0;
    int end_picture = 0;
    std::int64_t first_frame = 0;
    std::int64_t frames = 0;
};

// The whole show as one piece.
ShowPiece WholeShow(const SlideshowTiming& timing);

// The show cut at hold starts into pieces of at most `limit` frames, or a
// sixteenth of the show if that is more: a piece takes the pictures that
// fit, and at least one (a picture held longer is a piece of its own). In
// order, covering every frame.
std::vector<ShowPiece> CutIntoPieces(const SlideshowTiming& timing, std::int64_t limit);

}  // namespace morvex::render

#endif
