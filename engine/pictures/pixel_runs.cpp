#include "engine/pictures/pixel_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVEX_AVX2_RUNS 1
#endif

namespace morvex {

namespace {

// The run's tail, and the whole run where no vector unit is known: a
// 32-bit word per pixel, alpha its high byte on little-endian machines.
void CopyOpaquePixels(std::uint8_t* dst, const std::uint8_t* src, std::size_t i, std::size_t bytes)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 4 <= bytes; i += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, src + i, 4);
        pixel |= 0xFF000000u;
        std::memcpy(dst + i, &pixel, 4);
    }
#else
    for (; i + 4 <= bytes; i += 4) {
        std::memcpy(dst + i, src + i, 3);
        dst[i + 3] = 0xFF;
    }
#endif
}

#if defined(MORVEX_AVX2_RUNS)
// 32-byte blocks, four per step. Against 16-byte blocks this measured
// 1.5-2.0 x memcpy -> 1.0-1.4 x on rows from memory (docs/performance.md):
// fewer instructions per cache line keep more lines in flight.
__attribute__((target("avx2"))) void CopyOpaqueAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const auto* s = reinterpret_cast<const __m256i*>(src + i);
        auto* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i v0 = _mm256_loadu_si256(s), v1 = _mm256_loadu_si256(s + 1);
        const __m256i v2 = _mm256_loadu_si256(s + 2), v3 = _mm256_loadu_si256(s + 3);
        _mm256_storeu_si256(d, _mm256_or_si256(v0, alpha));
        _mm256_storeu_si256(d + 1, _mm256_or_si256(v1, alpha));
        _mm256_storeu_si256(d + 2, _mm256_or_si256(v2, alpha));
        _mm256_storeu_si256(d + 3, _mm256_or_si256(v3, alpha));
    }
    for (; i + 32 <= bytes; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), alpha));
    CopyOpaquePixels(dst, src, i, bytes);
}

bool HasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}
#endif

}  // namespace

void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
#if defined(MORVEX_AVX2_RUNS)
    if (HasAvx2()) {
        CopyOpaqueAvx2(dst, src, bytes);
        return;
    }
#endif
    std::size_t i = 0;
#if defined(__SSE2__)
    // Pixels start every 4 bytes from dst, so alpha is byte 3 of every
    // 32-bit lane.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
    }
#endif
    CopyOpaquePixels(dst, src, i, bytes);
}

}  // namespace morvex
