/*
 * Copies and blends runs of bytes in 32-byte AVX2 blocks, optionally forcing the alpha byte of
 * 4-byte pixels to 255. Both functions work in wide steps, then single blocks, and hand what is
 * left to the byte helpers of x86_stores.h. The copy uses unaligned stores throughout, while the
 * blend first advances to an aligned destination because its block stores demand one. Neither
 * checks the processor, so the caller must know AVX2 is present before calling.
 */
#include "engine/executors/fast/avx2_runs.h"

#if defined(MORVEX_AVX2_STORES)
#include <immintrin.h>

namespace morvex {

namespace {

using x86_stores_detail::Alpha;
using x86_stores_detail::BlendBytes;
using x86_stores_detail::CopyBytes;
using x86_stores_detail::HeadTo;

// The 32 bytes at k. (A lambda would not take the function's instruction
// set.)
__attribute__((target("avx2"))) inline __m256i Blend32(const std::uint8_t* from, const std::uint8_t* to,
                                                       const std::uint8_t* mask, __m256i alpha, std::size_t k)
{
    // Where a mask byte is 0xFF the from-byte passes, and where it is 0 andnot lets the to-byte
    // through; alpha is ORed in last, so it overrides both.
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + k));
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + k));
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(m, f), _mm256_andnot_si256(m, t)), alpha);
}

}  // namespace

// Four blocks per step.
__attribute__((target("avx2"))) void CopyOpaqueAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
    // In little-endian order this sets the fourth byte of each pixel, so the run must begin on a
    // pixel boundary.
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
    // For 200 bytes, one step covers 128, two blocks here reach 192, and the last 8 go to
    // CopyBytes.
    for (; i + 32 <= bytes; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), alpha));
    CopyBytes(dst, src, i, bytes, true);
}

// Whole 64-byte lines with `stores` from the first aligned line (streaming)
// or 32-byte block (ordinary) on, as the 16-byte form does, so that no line
// is written half by streaming and half by ordinary stores; the bytes
// before and after byte by byte.
__attribute__((target("avx2"))) void BlendAvx2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                                               const std::uint8_t* mask, std::size_t bytes, StoreKind stores,
                                               bool opaque, const std::uint8_t* from_ahead,
                                               const std::uint8_t* to_ahead)
{
    const bool stream = stores == StoreKind::kStreaming;
    // With dst 16 bytes past a 64-byte line, streaming needs a head of 48 bytes and ordinary
    // stores one of 16.
    const std::size_t head = HeadTo(dst, stream ? 64 : 32);
    // Too short for even one 64-byte step after the head, so the whole run goes byte by byte.
    if (bytes < head + 64) {
        BlendBytes(dst, from, to, mask, 0, bytes, opaque);
        return;
    }
    const bool ahead = from_ahead != nullptr && to_ahead != nullptr;
    if (ahead) {
        x86_stores_detail::PrefetchEdges(from_ahead, bytes);
        x86_stores_detail::PrefetchEdges(to_ahead, bytes);
    }
    BlendBytes(dst, from, to, mask, 0, head, opaque);
    // Every block starts head + 32 k bytes into the run: one alpha pattern.
    alignas(32) std::uint8_t lanes[32];
    // The head need not be a multiple of 4, so the lanes follow the offset in the run: with head
    // 5, lane 2 is byte 7, a pixel's fourth. Blocks advance by 32, a multiple of 4, which keeps
    // the pattern valid.
    for (std::size_t j = 0; j < 32; ++j) lanes[j] = Alpha(opaque, head + j);
    const __m256i alpha = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        if (ahead) {
            _mm_prefetch(reinterpret_cast<const char*>(from_ahead + i), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(to_ahead + i), _MM_HINT_T0);
        }
        const __m256i v0 = Blend32(from, to, mask, alpha, i), v1 = Blend32(from, to, mask, alpha, i + 32);
        // Both kinds of store fault unless dst + i is 32-byte aligned, which the head ensures.
        // Streaming stores are weakly ordered and no fence is issued here.
        if (stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), v0);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), v1);
        } else {
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), v0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 32), v1);
        }
    }
    // At most one block is left, less than a whole line, so it takes an ordinary store even when
    // streaming.
    for (; i + 32 <= bytes; i += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), Blend32(from, to, mask, alpha, i));
    BlendBytes(dst, from, to, mask, i, bytes, opaque);
}

}  // namespace morvex

#endif
