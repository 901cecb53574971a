#include "engine/pictures/wide_blend.h"

#include <initializer_list>

#include "engine/pictures/row_stores.h"

#if defined(MORVEX_WIDE_BLENDS)
#include <immintrin.h>
#endif

namespace morvex {

#if defined(MORVEX_WIDE_BLENDS)
namespace {

// Read once, when the library is loaded (GCC's own check: the processor
// has the instructions and the system saves their registers).
bool DetectWideBlends()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

const bool kWideBlends = DetectWideBlends();

using row_stores_detail::Alpha;
using row_stores_detail::HeadTo;

// The 32 bytes at k. (A lambda would not take the function's instruction
// set.)
__attribute__((target("avx2"))) inline __m256i Blend32(const std::uint8_t* from, const std::uint8_t* to,
                                                       const std::uint8_t* mask, __m256i alpha, std::size_t k)
{
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + k));
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + k));
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(m, f), _mm256_andnot_si256(m, t)), alpha);
}

}  // namespace

bool WideBlendsAvailable() { return kWideBlends; }

// Whole 64-byte lines with `stores` from the first aligned line (streaming)
// or 32-byte block (ordinary) on, as the 16-byte form does, so that no line
// is written half by streaming and half by ordinary stores; the bytes
// before and after byte by byte.
__attribute__((target("avx2"))) void BlendSpanWide(std::uint8_t* dst, const std::uint8_t* from,
                                                   const std::uint8_t* to, const std::uint8_t* mask,
                                                   std::size_t bytes, StoreKind stores, bool opaque,
                                                   const std::uint8_t* from_ahead, const std::uint8_t* to_ahead)
{
    auto bytewise = [&](std::size_t i0, std::size_t i1) {
        for (std::size_t i = i0; i < i1; ++i)
            dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])) |
                                               Alpha(opaque, i));
    };
    const bool stream = stores == StoreKind::kStreaming;
    const std::size_t head = HeadTo(dst, stream ? 64 : 32);
    if (bytes < head + 64) {
        bytewise(0, bytes);
        return;
    }
    const bool ahead = from_ahead != nullptr && to_ahead != nullptr;
    if (ahead)
        for (const std::uint8_t* edge : {from_ahead, from_ahead + bytes - 1, to_ahead, to_ahead + bytes - 1})
            _mm_prefetch(reinterpret_cast<const char*>(edge), _MM_HINT_T0);
    bytewise(0, head);
    // Every block starts head + 32 k bytes into the run: one alpha pattern.
    alignas(32) std::uint8_t lanes[32];
    for (std::size_t j = 0; j < 32; ++j) lanes[j] = Alpha(opaque, head + j);
    const __m256i alpha = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        if (ahead) {
            _mm_prefetch(reinterpret_cast<const char*>(from_ahead + i), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(to_ahead + i), _MM_HINT_T0);
        }
        const __m256i v0 = Blend32(from, to, mask, alpha, i), v1 = Blend32(from, to, mask, alpha, i + 32);
        if (stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), v0);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), v1);
        } else {
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), v0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 32), v1);
        }
    }
    for (; i + 32 <= bytes; i += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), Blend32(from, to, mask, alpha, i));
    bytewise(i, bytes);
}

#else

bool WideBlendsAvailable() { return false; }

// Never called: WideBlendsAvailable() is false.
void BlendSpanWide(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::size_t,
                   StoreKind, bool, const std::uint8_t*, const std::uint8_t*)
{
}

#endif

}  // namespace morvex
