// The one rule for how a frame's rows are stored, fixed and computed from
// the frame's size and the last-level cache the system reports
// (last_level_cache.h). Nothing is measured: the same frame is written the
// same way on every run, and every way writes the same bytes.
//
// A frame is from memory when the bytes it touches, the canvas and both
// pictures, exceed the last-level cache: its rows cannot stay there from
// one frame to the next, so every frame reads its pictures from memory and
// writes its canvas there.
//
// Spans (rectangles, row runs, row bars) are written with streaming stores
// for frames from memory: they skip the read for ownership of every canvas
// line and leave the cache to the pictures. A frame that fits is written
// with ordinary stores, which leave it in the cache for whoever reads it
// next, and which write such frames faster (docs/performance.md).
//
// Blends (column bars) are written with streaming stores at every size:
// a blend reads two picture lines for each canvas line, and the read for
// ownership of ordinary stores adds a third, so streaming blends are faster
// even for frames that stay in the cache (docs/performance.md).
//
// Sets without streaming stores (row_stores.h) write every frame with
// ordinary stores.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_WRITE_RULE_H
#define MORVEX_ENGINE_EXECUTORS_FAST_WRITE_RULE_H

#include <cstdint>

#include "engine/executors/fast/fast_frame.h"

namespace morvex {

// The bytes a frame touches: the stored rows of the canvas and of both
// pictures.
std::uint64_t FrameBytes(const FastFrame& frame);

// Sets whether the frame is from memory and its span and blend stores by
// the rule, for a set of row stores that has streaming stores or not.
void ApplyWriteRule(FastFrame* frame, bool streaming_stores, std::uint64_t cache_bytes);

}  // namespace morvex

#endif
