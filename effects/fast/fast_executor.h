// The fast executor: a frame description written row by row, each canvas
// row once, from spans of the two pictures.
//
// The plain executor (plain_executor.h) prepares a whole canvas and copies
// rectangles over it, so much of a frame is written two or three times.
// For the common case (both pictures drawable 24-bit, uncompressed
// (compression 0), of the same width and height) this executor writes
// exactly the plain executor's bytes once: header, pixels, and every byte
// the plain one leaves untouched (row padding of a blank canvas, the gap
// between header and rows) left untouched. It computes no geometry: the
// description says where every part comes from.
#ifndef MORVEX_EFFECTS_FAST_FAST_EXECUTOR_H
#define MORVEX_EFFECTS_FAST_FAST_EXECUTOR_H

#include <cstdint>

#include "effects/frame_description.h"
#include "image/packed_image.h"

namespace morvex {

// One frame to paint: the canvas and the two pictures, known to qualify.
// The canvas carries the from-picture's header, so `from_geometry`
// addresses both; the to-picture has the same width and height but its own
// storage order and pixel offset.
struct FastFrame {
    PackedImage* canvas;
    const PackedImage* from;
    const PackedImage* to;
    Geometry24 from_geometry;
    Geometry24 to_geometry;
    // The canvas is far larger than the caches (LargeFrame, large_frame.h):
    // plans of many short runs are blended from both whole rows, and blended
    // rows are written with streaming stores.
    bool large_frame;
};

// Whether the fast executor takes these pictures: both drawable,
// uncompressed, the same non-empty width and height. Compression 3 (bit
// fields) and pictures of different sizes or depths take the plain
// executor, whose clipping and white background then matter. Fills the
// frame's pictures and geometries when it does.
bool FastExecutorTakes(PackedImage* canvas, const PackedImage* from, const PackedImage* to, FastFrame* frame);

// Paints the whole frame, canvas header included; it cannot fail. A large
// frame is fenced, so that it is complete for whoever reads it next.
void RunFastExecutor(CanvasKind canvas, const FrameDescription& description, const FastFrame& frame);

}  // namespace morvex

#endif
