// Where a show is cut into pieces that separate encoders take at the same
// time: at the starts of holds, each piece about one keyframe interval of
// the encoder or more, so that the pieces together have about the
// keyframes one stream would have (docs/performance.md); a long show in
// about sixteen pieces, since each piece's encoder starts afresh, its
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

// The show cut at every hold start at least `min_frames` after the last
// cut, and at least a sixteenth of the show (the last piece may be
// shorter). In order, covering every frame.
std::vector<ShowPiece> CutIntoPieces(const SlideshowTiming& timing, std::int64_t min_frames);

}  // namespace morvex::render

#endif
