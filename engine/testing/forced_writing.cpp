/*
 * Lists the ways the running processor can write a frame, gives each a readable name, and paints a
 * transition frame in a chosen way. A ForcedWriting from EveryFastWriting goes unchanged to
 * WritingName and PaintTransitionWith, which falls back to the plain executor when no writer set
 * is given or the pictures do not suit the fast one.
 */
#include "engine/testing/forced_writing.h"

#include "engine/executors/fast/fast_executor.h"
#include "engine/executors/fast/last_level_cache.h"
#include "engine/executors/fast/write_rule.h"
#include "engine/executors/plain/plain_executor.h"
#include "engine/floating_point_environment.h"

namespace morvex {

std::vector<ForcedWriting> EveryFastWriting()
{
    std::vector<ForcedWriting> ways;
    for (int i = 0; i < kWriterSetCount; ++i) {
        const WriterSet& set = kWriterSets[i];
        if (!ProcessorHas(set.set)) continue;
        // Each set's ordinary entry comes before its streaming one, and the entries point into
        // kWriterSets rather than holding copies.
        ways.push_back({&set, ForcedWriting::kOrdinary});
        if (set.streaming_stores) ways.push_back({&set, ForcedWriting::kStreaming});
    }
    return ways;
}

std::string WritingName(const ForcedWriting& writing)
{
    if (writing.writers == nullptr) return "plain executor";
    // Indexed by ForcedWriting::Stores, so the texts must stay in the enum's order.
    static const char* const kStores[] = {"by the rule", "ordinary", "streaming"};
    return std::string(InstructionSetName(writing.writers->set)) + " " + kStores[writing.stores];
}

void PaintTransitionWith(const ForcedWriting& writing, const TransitionEntry& entry, const FramePictures& pictures,
                         std::uint32_t a, std::uint32_t b)
{
    if (!HasPixels(pictures.from.layout)) return;
    // As PaintTransition paints: in the exact arithmetic.
    const ExactArithmeticScope exact_arithmetic;
    const FrameDescription description = DescribeFrame(entry, pictures, a, b);
    FastFrame fast;
    if (writing.writers == nullptr || !FastExecutorTakes(pictures, &fast)) {
        RunPlainExecutor(description, pictures);
        return;
    }
    ApplyWriteRule(&fast, writing.writers->streaming_stores, LastLevelCacheBytes());
    // Must follow ApplyWriteRule, whose choice these assignments replace; with kByRule that choice
    // stands.
    if (writing.stores != ForcedWriting::kByRule) {
        // Written as a frame from memory is with streaming stores, or as one
        // in the cache with ordinary ones, whatever the frame's size.
        const bool streaming = writing.stores == ForcedWriting::kStreaming;
        fast.from_memory = streaming;
        fast.span_stores = fast.blend_stores = streaming ? StoreKind::kStreaming : StoreKind::kOrdinary;
    }
    RunFastExecutor(*writing.writers, description, fast);
}

}  // namespace morvex
