/*
 * Turns a catalogue entry and a pair of pictures into one painted frame. The entry's geometry
 * first fills a description, and whichever executor then runs draws from that same description.
 * The exact-arithmetic scope in PaintTransition opens before the geometry is called and lasts
 * until the drawing returns.
 */
#include "engine/paint_transition.h"

#include "engine/executors/fast/fast_executor.h"
#include "engine/executors/fast/last_level_cache.h"
#include "engine/executors/fast/write_rule.h"
#include "engine/executors/plain/plain_executor.h"
#include "engine/floating_point_environment.h"
#include "engine/geometries/description_check.h"

namespace morvex {

FrameDescription DescribeFrame(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a,
                               std::uint32_t b)
{
    const PictureLayout& from = pictures.from.layout;
    FrameDescription description;
    description.canvas = entry.canvas;
    // The to-picture contributes only its width; its height never reaches the geometry.
    const FrameArgs frame{from.width, from.height, pictures.to.layout.width, a, b};
    entry.geometry(frame, &description);
#if defined(MORVEX_CHECK_GEOMETRIES)
    StopOnBreach(CheckDescription(entry, frame, description));
#endif
    return description;
}

void PaintTransition(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a, std::uint32_t b)
{
    if (!HasPixels(pictures.from.layout)) return;
    // The geometry's doubles, whatever the caller's rounding mode and masks.
    const ExactArithmeticScope exact_arithmetic;
    const FrameDescription description = DescribeFrame(entry, pictures, a, b);
    FastFrame fast;
    if (!FastExecutorTakes(pictures, &fast)) {
        RunPlainExecutor(description, pictures);
        return;
    }
    const WriterSet& writers = ChosenWriters();
    // Comes after FastExecutorTakes, which is handed the empty frame, and before RunFastExecutor,
    // which reads the frame as it then stands.
    ApplyWriteRule(&fast, writers.streaming_stores, LastLevelCacheBytes());
    RunFastExecutor(writers, description, fast);
}

}  // namespace morvex
