// The plain executor: a frame description carried out with CopyRect24 over
// a prepared canvas, exactly as the description says. It is the definition
// of every frame; the fast executor (fast/fast_executor.h) must give the
// same bytes.
#ifndef MORVEX_EFFECTS_PLAIN_EXECUTOR_H
#define MORVEX_EFFECTS_PLAIN_EXECUTOR_H

#include <cstdint>

#include "effects/frame_description.h"

namespace morvex {

// Draws the description onto a canvas already prepared from `from`, whose
// geometry `g` has pixels. Returns the result of the copies: 0 as soon as
// one fails, else 1.
std::int32_t RunPlainExecutor(const FrameDescription& description, PackedImage* canvas, const PackedImage* from,
                              const PackedImage* to, const Geometry24& g);

}  // namespace morvex

#endif
