// The plain executor: a frame description carried out with rectangle copies
// over a prepared canvas, exactly as the description says. It is the
// definition of every frame; the fast executor (executors/fast/) must give
// the same bytes.
#ifndef MORVEX_ENGINE_EXECUTORS_PLAIN_PLAIN_EXECUTOR_H
#define MORVEX_ENGINE_EXECUTORS_PLAIN_PLAIN_EXECUTOR_H

#include "engine/geometries/frame_description.h"
#include "engine/paint_transition.h"

namespace morvex {

// Prepares the canvas the description starts from (a copy of the
// from-picture's rows, or white with the to-picture over it) and draws the description onto it. The from-picture
// has pixels.
void RunPlainExecutor(const FrameDescription& description, const FramePictures& pictures);

}  // namespace morvex

#endif
