// Frames painted with the writing forced, for the tests and the benchmark
// alone: the plain executor, or the fast one with any writer set of the
// build and either kind of stores. No shipped library links this; the
// libraries write every frame with the writers chosen for the processor and
// the fixed rule (engine/paint_transition.h).
#ifndef MORVEX_ENGINE_TESTING_FORCED_WRITING_H
#define MORVEX_ENGINE_TESTING_FORCED_WRITING_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/executors/fast/writer_table.h"
#include "engine/paint_transition.h"

namespace morvex {

struct ForcedWriting {
    enum Stores : std::uint8_t { kByRule, kOrdinary, kStreaming };
    const WriterSet* writers = nullptr;  // nullptr: the plain executor
    // Spans and blends alike: streaming as a frame from memory is written,
    // ordinary as a frame in the cache, or as the rule says for the size.
    Stores stores = kByRule;
};

// The plain executor, the definition of every frame.
constexpr ForcedWriting kPlainWriting{};

// Every way this processor can write with the fast executor: each writer
// set it runs, with ordinary stores and, where the set has them, streaming
// ones.
std::vector<ForcedWriting> EveryFastWriting();

// "plain", "avx2 streaming", "sse2 ordinary", "simd128 by the rule" and the like.
std::string WritingName(const ForcedWriting& writing);

// PaintTransition with the writing forced. Pictures the fast executor does
// not take are painted by the plain executor whatever is forced.
void PaintTransitionWith(const ForcedWriting& writing, const TransitionEntry& entry, const FramePictures& pictures,
                         std::uint32_t a, std::uint32_t b);

}  // namespace morvex

#endif
