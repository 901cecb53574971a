// The ways a frame's rows are written: copies of spans and blends through a
// byte mask, each with ordinary or streaming (non-temporal) stores, and the
// read-ahead of the spans of rows still to come. Every way writes the same
// bytes; they differ only in how the caches and memory see them
// (write_policy.h chooses among them, docs/performance.md has the
// measurements).
#ifndef MORVEX_EFFECTS_WRITE_POLICY_ROW_STORES_H
#define MORVEX_EFFECTS_WRITE_POLICY_ROW_STORES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvex {

enum class StoreKind : std::uint8_t {
    kOrdinary,   // through the caches: the destination stays there for whoever reads it next
    kStreaming,  // past the caches: no read for ownership, the destination leaves them
};

// Streaming stores fill whole 64-byte lines only: a line written partly by
// streaming stores and partly by ordinary ones (a span's edge, a row's end)
// is flushed from the write-combining buffer half full and costs more than
// the ordinary stores it replaced. The bytes of a span before its first
// whole line and after its last are written with ordinary stores.
constexpr std::size_t kStoreLineBytes = 64;

namespace row_stores_detail {

inline std::size_t HeadToLine(const std::uint8_t* dst)
{
    return (kStoreLineBytes - (reinterpret_cast<std::uintptr_t>(dst) & (kStoreLineBytes - 1))) &
           (kStoreLineBytes - 1);
}

inline void BlendBytes(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                       const std::uint8_t* mask, std::size_t i0, std::size_t i1)
{
    for (std::size_t i = i0; i < i1; ++i)
        dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])));
}

}  // namespace row_stores_detail

// dst[0 .. bytes) = src[0 .. bytes).
inline void CopySpan(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind stores)
{
#if defined(__SSE2__)
    if (stores == StoreKind::kStreaming) {
        const std::size_t head = row_stores_detail::HeadToLine(dst);
        if (bytes >= head + kStoreLineBytes) {
            std::memcpy(dst, src, head);
            std::size_t i = head;
            for (; i + kStoreLineBytes <= bytes; i += kStoreLineBytes) {
                const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
                const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
                const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
            std::memcpy(dst + i, src + i, bytes - i);
            return;
        }
    }
#else
    (void)stores;
#endif
    std::memcpy(dst, src, bytes);
}

// dst = from where mask is 0xFF, to where it is 0, `bytes` bytes. The
// destination is written in whole aligned blocks (no store splits a cache
// line): 16-byte blocks with ordinary stores, whole lines with streaming
// ones; the few bytes before the first and after the last are blended one
// by one.
inline void BlendSpan(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind stores)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const bool stream = stores == StoreKind::kStreaming;
    const std::size_t head =
        stream ? row_stores_detail::HeadToLine(dst) : (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15;
    if (bytes >= head + (stream ? kStoreLineBytes : 16)) {
        row_stores_detail::BlendBytes(dst, from, to, mask, 0, head);
        i = head;
        auto block = [&](std::size_t k) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
            return _mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, t));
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
        } else {
            for (; i + 64 <= bytes; i += 64) {
                const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), v0);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 16), v1);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 32), v2);
                _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 48), v3);
            }
        }
        // The last partial line: ordinary stores either way.
        for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), block(i));
    }
#else
    (void)stores;
#endif
    row_stores_detail::BlendBytes(dst, from, to, mask, i, bytes);
}

// Asks for the lines of src[0 .. bytes) ahead of their use. A row made of
// spans from two pictures reads each picture with gaps; the hardware
// prefetchers start cold at every span and fetch on into the gap after it,
// so the spans of a row a little ahead are asked for by hand.
inline void PrefetchSpan(const std::uint8_t* src, std::size_t bytes)
{
#if defined(__SSE2__)
    for (std::size_t i = 0; i < bytes; i += kStoreLineBytes)
        _mm_prefetch(reinterpret_cast<const char*>(src + i), _MM_HINT_T0);
#else
    (void)src;
    (void)bytes;
#endif
}

// How many rows ahead the spans are asked for (measured: one row is too
// close at cache-resident sizes, four no better than two).
constexpr int kPrefetchRows = 2;

// Orders streaming stores before everything stored after it, so that a
// frame written with them is complete for whoever reads it next.
inline void StoreFence()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace morvex

#endif
