#include "engine/pictures/pixel_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvex {

void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Pixels start every 4 bytes from dst, so alpha is byte 3 of every
    // 32-bit lane.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 64 <= bytes; i += 64) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v0, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), _mm_or_si128(v1, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 32), _mm_or_si128(v2, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 48), _mm_or_si128(v3, alpha));
    }
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
    }
#endif
    for (; i + 4 <= bytes; i += 4) {
        std::memcpy(dst + i, src + i, 3);
        dst[i + 3] = 0xFF;
    }
}

}  // namespace morvex
