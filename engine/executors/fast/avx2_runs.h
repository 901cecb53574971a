// The runs of the AVX2 set, 256-bit vectors: the opaque copy and the blend,
// whose 16-byte forms spend a good part of a row's time on their own
// instructions (the blend's three loads a block, the copy's load, or and
// store), so that 32-byte blocks keep more lines in flight. Everything else
// is the SSE2 set's (x86_stores.h). Compiled for AVX2 function by function
// (the compiler's target attribute), called only where the processor has it
// (instruction_set.h).
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_AVX2_RUNS_H
#define MORVEX_ENGINE_EXECUTORS_FAST_AVX2_RUNS_H

#include "engine/executors/fast/x86_stores.h"

#if defined(MORVEX_X86_STORES) && defined(__GNUC__)
#define MORVEX_AVX2_STORES 1

namespace morvex {

// As Sse2Runs::CopyOpaque and Sse2Runs::Blend, in 32-byte blocks; the same bytes.
void CopyOpaqueAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);
void BlendAvx2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
               std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
               const std::uint8_t* to_ahead);

struct Avx2Runs {
    static constexpr InstructionSet kSet = InstructionSet::kAvx2;
    static void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
    {
        CopyOpaqueAvx2(dst, src, bytes);
    }
    static void Blend(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
                      const std::uint8_t* to_ahead)
    {
        BlendAvx2(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
    }
};

using Avx2Stores = X86Stores<Avx2Runs>;

}  // namespace morvex

#endif
#endif
