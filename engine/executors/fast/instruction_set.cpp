/*
 * Answers which instruction sets can run: SSE2 and SIMD128 are constants fixed by the build's
 * target macros, while AVX2 is asked of the processor at run time.
 */
#include "engine/executors/fast/instruction_set.h"

namespace morvex {

namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
bool HasAvx2()
{
    // Asked once, whichever thread asks first.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}
#else
// Builds without that compiler check answer no, even on a processor that has AVX2.
constexpr bool HasAvx2() { return false; }
#endif

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
constexpr bool kSse2 = true;
#else
constexpr bool kSse2 = false;
#endif

#if defined(__wasm_simd128__)
constexpr bool kSimd128 = true;
#else
constexpr bool kSimd128 = false;
#endif

}  // namespace

const char* InstructionSetName(InstructionSet set)
{
    switch (set) {
    case InstructionSet::kPlain: return "plain";
    case InstructionSet::kSse2: return "sse2";
    case InstructionSet::kAvx2: return "avx2";
    case InstructionSet::kSimd128: return "simd128";
    }
    return "?";
}

bool ProcessorHas(InstructionSet set)
{
    switch (set) {
    case InstructionSet::kPlain: return true;
    case InstructionSet::kSse2: return kSse2;
    // The AVX2 set also uses SSE2 code, so a build without SSE2 refuses it before asking the
    // processor.
    case InstructionSet::kAvx2: return kSse2 && HasAvx2();
    case InstructionSet::kSimd128: return kSimd128;
    }
    return false;
}

}  // namespace morvex
