#include "engine/executors/fast/mask_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvex {

// The destination is written in whole aligned 16-byte blocks (no store
// splits a cache line), streamed past the caches when `stream`; the few
// bytes before the first block and after the last are blended one by one.
void BlendRow(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
              std::size_t bytes, bool opaque, bool stream)
{
    auto blend_bytes = [&](std::size_t i0, std::size_t i1) {
        for (std::size_t i = i0; i < i1; ++i) {
            const auto alpha = static_cast<std::uint8_t>(opaque && i % 4 == 3 ? 0xFF : 0x00);
            dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])) |
                                               alpha);
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15;
    if (bytes >= head + 16) {
        blend_bytes(0, head);
        i = head;
        // Alpha lanes of the blocks, which all start `head` bytes (mod 4)
        // after the first pixel.
        alignas(16) std::uint8_t lanes[16] = {};
        if (opaque)
            for (std::size_t j = 0; j < 16; ++j) lanes[j] = (head + j) % 4 == 3 ? 0xFF : 0x00;
        const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        auto block = [&](std::size_t k) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
            return _mm_or_si128(_mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, t)), alpha);
        };
        // Four blocks per step: at cache-resident sizes the loop's own
        // instructions are a good part of the cost.
        if (stream) {
            for (; i + 64 <= bytes; i += 64) {
                const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
            for (; i + 16 <= bytes; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), block(i));
        } else {
            for (; i + 64 <= bytes; i += 64) {
                const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
            for (; i + 16 <= bytes; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), block(i));
        }
    }
#else
    (void)stream;
#endif
    blend_bytes(i, bytes);
}

}  // namespace morvex
