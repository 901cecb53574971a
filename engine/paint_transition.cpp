#include "engine/paint_transition.h"

#include "engine/executors/fast/fast_executor.h"
#include "engine/executors/fast/last_level_cache.h"
#include "engine/executors/fast/write_rule.h"
#include "engine/executors/plain/plain_executor.h"

namespace morvex {

FrameDescription DescribeFrame(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a,
                               std::uint32_t b)
{
    const PictureLayout& from = pictures.from.layout;
    FrameDescription description;
    entry.geometry({from.width, from.height, pictures.to.layout.width, a, b}, &description);
    return description;
}

void PaintTransition(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a, std::uint32_t b)
{
    if (!HasPixels(pictures.from.layout)) return;
    const FrameDescription description = DescribeFrame(entry, pictures, a, b);
    FastFrame fast;
    if (!FastExecutorTakes(pictures, &fast)) {
        RunPlainExecutor(entry.canvas, description, pictures);
        return;
    }
    const WriterSet& writers = ChosenWriters();
    ApplyWriteRule(&fast, writers.streaming_stores, LastLevelCacheBytes());
    RunFastExecutor(writers, entry.canvas, description, fast);
}

}  // namespace morvex
