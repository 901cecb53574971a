// A show written in pieces (show_pieces.h, video_sink.h): as many pieces at
// once as the cores and half the available memory allow, each painted by a
// pipeline of its own into an encoder of its own, started in order and
// handed to the video as they finish. Peak memory is that of the pieces at
// once, whatever the number of pictures.
#ifndef MORVEX_RENDER_PIECE_SCHEDULE_H
#define MORVEX_RENDER_PIECE_SCHEDULE_H

#include <cstdint>
#include <vector>

#include "tools/render/slideshow/show_pieces.h"
#include "tools/render/slideshow/slideshow_pipeline.h"

namespace morvex::render {

// How many pieces run at once: enough encoders of `threads` threads for
// every core (one more rather than a core idle), no more than fit `budget`
// bytes at `bytes_each`, at least one, at most `pieces`.
unsigned PiecesAtOnce(std::size_t pieces, unsigned cores, int threads, std::uint64_t bytes_each,
                      std::uint64_t budget);

// Paints and encodes `pieces` of the show into request.sink, then finishes
// it. Throws the first error any piece met, after stopping them all.
void EncodeInPieces(const SlideshowRequest& request, const std::vector<ShowPiece>& pieces);

}  // namespace morvex::render

#endif
