// The fast executor: a frame description written row by row, each canvas
// row once, from spans of the two pictures.
//
// The plain executor (executors/plain/) prepares a whole canvas and copies
// rectangles over it, so much of a frame is written two or three times.
// For the common case (a drawable to-picture of the from-picture's width
// and height) this executor writes exactly the plain executor's bytes once:
// every pixel, the row padding a 3-byte frame carries, and nothing else. It
// computes no geometry: the description says where every part comes from.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_FAST_EXECUTOR_H
#define MORVEX_ENGINE_EXECUTORS_FAST_FAST_EXECUTOR_H

#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/writer_table.h"
#include "engine/paint_transition.h"

namespace morvex {

// Whether the fast executor takes these pictures: a drawable to-picture of
// the from-picture's non-empty width and height. A smaller or larger
// to-picture, or none, takes the plain executor, whose clipping and white
// background then matter. Fills the frame when it does, stored the
// ordinary way.
bool FastExecutorTakes(const FramePictures& pictures, FastFrame* frame);

// Paints the frame's rows with the set's writer for the description's
// kind, stored as the frame says; it cannot fail. A frame written with
// streaming stores is fenced, so that it is complete for whoever reads it
// next.
void RunFastExecutor(const WriterSet& writers, const FrameDescription& description, const FastFrame& frame);

}  // namespace morvex

#endif
