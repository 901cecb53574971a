#include "engine/paint_transition.h"

#include "engine/executors/fast/fast_executor.h"
#include "engine/executors/plain/plain_executor.h"
#include "engine/floating_point_environment.h"
#include "engine/geometries/description_check.h"

namespace morvex {

void PaintTransition(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a, std::uint32_t b,
                     Executor executor)
{
    const PictureLayout& from = pictures.from.layout;
    if (!HasPixels(from)) return;
    // The geometry's doubles, whatever the caller's rounding mode and masks.
    const ExactArithmeticScope exact_arithmetic;
    FrameDescription description;
    description.canvas = entry.canvas;
    const FrameArgs frame{from.width, from.height, pictures.to.layout.width, a, b};
    entry.geometry(frame, &description);
#if defined(MORVEX_CHECK_GEOMETRIES)
    StopOnBreach(CheckDescription(entry, frame, description));
#endif

    FastFrame fast;
    if (executor != Executor::kPlain && FastExecutorTakes(pictures, &fast)) {
        fast.policy = executor == Executor::kFastAsLargeFrame ? kStreamingPolicy : ChooseWritePolicy(fast);
        RunFastExecutor(description, fast);
        return;
    }
    RunPlainExecutor(description, pictures);
}

}  // namespace morvex
