// The instruction sets the fast executor has writers for, and the one place
// that asks the processor which of them it runs.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_INSTRUCTION_SET_H
#define MORVEX_ENGINE_EXECUTORS_FAST_INSTRUCTION_SET_H

#include <cstdint>

namespace morvex {

enum class InstructionSet : std::uint8_t {
    kPlain,    // standard C++ alone: every processor
    kSse2,     // x86 128-bit vectors, streaming stores and prefetches
    kAvx2,     // x86 256-bit vectors, with SSE2 for what they do not speed up
    kSimd128,  // WebAssembly 128-bit vectors: no streaming stores, no prefetches
};

// "plain", "sse2", "avx2", "simd128".
const char* InstructionSetName(InstructionSet set);

// Whether this processor runs code of `set` in this build. What the build
// targets is known when it is compiled (SSE2 on every x86 build here,
// SIMD128 in a WebAssembly module built with it); AVX2 is asked of the
// processor once, through the compiler's own check, which also requires the
// system to save the 256-bit registers. Nothing is timed.
bool ProcessorHas(InstructionSet set);

}  // namespace morvex

#endif
