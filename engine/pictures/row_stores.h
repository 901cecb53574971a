// The ways a frame's rows are written: copies of spans and blends through a
// byte mask, each with ordinary or streaming (non-temporal) stores, and the
// read-ahead of the spans of rows still to come. Every way writes the same
// bytes; they differ only in how the caches and memory see them
// (write_policy.h chooses among them, docs/performance.md has the
// measurements).
#ifndef MORVEX_ENGINE_PICTURES_ROW_STORES_H
#define MORVEX_ENGINE_PICTURES_ROW_STORES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/pictures/pixel_runs.h"
#include "engine/pictures/store_kind.h"
#include "engine/pictures/wide_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvex {

// Streaming stores fill whole 64-byte lines only: a line written partly by
// streaming stores and partly by ordinary ones (a span's edge, a row's end)
// is flushed from the write-combining buffer half full and costs more than
// the ordinary stores it replaced. The bytes of a span before its first
// whole line and after its last are written with ordinary stores.
constexpr std::size_t kStoreLineBytes = 64;

namespace row_stores_detail {

inline std::size_t HeadTo(const std::uint8_t* dst, std::size_t alignment)
{
    return (alignment - (reinterpret_cast<std::uintptr_t>(dst) & (alignment - 1))) & (alignment - 1);
}

// Byte i of a run of 4-byte pixels is an alpha byte when i % 4 == 3.
inline std::uint8_t Alpha(bool opaque, std::size_t i) { return opaque && i % 4 == 3 ? 0xFF : 0x00; }

#if defined(__SSE2__)
// The alpha bytes of 16-byte blocks that start `offset` bytes into a run
// (0 when not opaque).
inline __m128i AlphaLanes(bool opaque, std::size_t offset)
{
    alignas(16) std::uint8_t lanes[16];
    for (std::size_t j = 0; j < 16; ++j) lanes[j] = Alpha(opaque, offset + j);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

template <StoreKind kStores>
inline void Store(std::uint8_t* dst, __m128i v)
{
    if (kStores == StoreKind::kStreaming)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), v);
    else
        _mm_store_si128(reinterpret_cast<__m128i*>(dst), v);
}

// Whole aligned blocks of 64 bytes, dst + i aligned to 16; `block(k)` is
// the value of the bytes at k, `line(k)` is called once before the 64
// bytes at k are read. Four blocks per step: at cache-resident sizes the
// loop's own instructions are a good part of the cost.
template <StoreKind kStores, typename Block, typename Line>
inline std::size_t StoreLines(std::uint8_t* dst, std::size_t i, std::size_t bytes, Block block, Line line)
{
    for (; i + 64 <= bytes; i += 64) {
        line(i);
        const __m128i v0 = block(i), v1 = block(i + 16), v2 = block(i + 32), v3 = block(i + 48);
        Store<kStores>(dst + i, v0);
        Store<kStores>(dst + i + 16, v1);
        Store<kStores>(dst + i + 32, v2);
        Store<kStores>(dst + i + 48, v3);
    }
    return i;
}

// The whole run through `block`: bytes before the first aligned block and
// after the last whole line by `bytewise`, blocks up to the aligned start
// and in the last partial line with ordinary stores, whole lines with
// `stores`, `line` called before each whole line. Returns false (writing
// nothing) for runs too short to hold a line.
template <typename Block, typename Bytewise, typename Line>
inline bool StoreRun(std::uint8_t* dst, std::size_t bytes, StoreKind stores, Block block, Bytewise bytewise, Line line)
{
    const bool stream = stores == StoreKind::kStreaming;
    const std::size_t head = HeadTo(dst, stream ? kStoreLineBytes : 16);
    if (bytes < head + (stream ? kStoreLineBytes : 16)) return false;
    bytewise(0, head);
    std::size_t i = stream ? StoreLines<StoreKind::kStreaming>(dst, head, bytes, block, line)
                           : StoreLines<StoreKind::kOrdinary>(dst, head, bytes, block, line);
    for (; i + 16 <= bytes; i += 16) Store<StoreKind::kOrdinary>(dst + i, block(i));
    bytewise(i, bytes);
    return true;
}
#endif

// The bytes at dst[i0 .. i1) copied from src with ordinary stores, alpha
// bytes 255 with `opaque`.
inline void CopyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t i0, std::size_t i1, bool opaque)
{
    if (i1 <= i0) return;
    std::memcpy(dst + i0, src + i0, i1 - i0);
    if (opaque)
        for (std::size_t i = i0 + (7 - i0 % 4) % 4; i < i1; i += 4) dst[i] = 0xFF;
}

#if defined(__SSE2__)
// A copy with streaming stores, `line(k)` called before the whole line at
// k is read; false (writing nothing) for runs too short to hold a line.
template <typename Line>
inline bool StreamCopy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, bool opaque, Line line)
{
    const __m128i alpha = AlphaLanes(opaque, HeadTo(dst, kStoreLineBytes));
    auto block = [&](std::size_t k) {
        return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)), alpha);
    };
    auto bytewise = [&](std::size_t i0, std::size_t i1) { CopyBytes(dst, src, i0, i1, opaque); };
    return StoreRun(dst, bytes, StoreKind::kStreaming, block, bytewise, line);
}
#endif

}  // namespace row_stores_detail

// dst[0 .. bytes) = src[0 .. bytes); with `opaque` (4-byte pixels starting
// at dst) every alpha byte 255 instead. Ordinary stores are the pixel runs'
// (pixel_runs.h); streaming ones write whole aligned lines.
inline void CopySpan(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind stores,
                     bool opaque = false)
{
#if defined(__SSE2__)
    if (stores == StoreKind::kStreaming && row_stores_detail::StreamCopy(dst, src, bytes, opaque, [](std::size_t) {}))
        return;
#else
    (void)stores;
#endif
    if (opaque)
        CopyOpaque(dst, src, bytes);
    else
        std::memcpy(dst, src, bytes);
}

// dst = from where mask is 0xFF, to where it is 0, `bytes` bytes; with
// `opaque` every alpha byte 255. Written in aligned blocks as CopySpan.
// With `from_ahead` and `to_ahead` (the same bytes of the rows blended
// next), each whole line blended asks for their lines, as CopySpanAhead
// does with streaming stores.
inline void BlendSpanNarrow(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                            const std::uint8_t* mask, std::size_t bytes, StoreKind stores, bool opaque = false,
                            const std::uint8_t* from_ahead = nullptr, const std::uint8_t* to_ahead = nullptr)
{
    auto bytewise = [&](std::size_t i0, std::size_t i1) {
        for (std::size_t i = i0; i < i1; ++i)
            dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])) |
                                               row_stores_detail::Alpha(opaque, i));
    };
#if defined(__SSE2__)
    const __m128i alpha = row_stores_detail::AlphaLanes(
        opaque, row_stores_detail::HeadTo(dst, stores == StoreKind::kStreaming ? kStoreLineBytes : 16));
    auto block = [&](std::size_t k) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, t)), alpha);
    };
    if (from_ahead != nullptr && to_ahead != nullptr && bytes != 0) {
        const char* next_from = reinterpret_cast<const char*>(from_ahead);
        const char* next_to = reinterpret_cast<const char*>(to_ahead);
        for (const char* edge : {next_from, next_from + bytes - 1, next_to, next_to + bytes - 1})
            _mm_prefetch(edge, _MM_HINT_T0);
        auto line = [&](std::size_t k) {
            _mm_prefetch(next_from + k, _MM_HINT_T0);
            _mm_prefetch(next_to + k, _MM_HINT_T0);
        };
        if (row_stores_detail::StoreRun(dst, bytes, stores, block, bytewise, line)) return;
    } else if (row_stores_detail::StoreRun(dst, bytes, stores, block, bytewise, [](std::size_t) {})) {
        return;
    }
#else
    (void)stores;
    (void)from_ahead;
    (void)to_ahead;
#endif
    bytewise(0, bytes);
}

// The blend in 32-byte blocks where the processor has them (wide_blend.h),
// else in 16-byte ones; the same bytes either way.
inline void BlendSpan(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind stores, bool opaque = false,
                      const std::uint8_t* from_ahead = nullptr, const std::uint8_t* to_ahead = nullptr)
{
#if defined(MORVEX_WIDE_BLENDS)
    if (WideBlendsAvailable()) {
        BlendSpanWide(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
        return;
    }
#endif
    BlendSpanNarrow(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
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

// How many rows ahead CopySpanAhead asks for its span: streaming copies
// ask for the next row line by line as they go, ordinary ones for the span
// kPrefetchRows on, all at once.
constexpr int PrefetchRowsAhead(StoreKind stores) { return stores == StoreKind::kStreaming ? 1 : kPrefetchRows; }

// CopySpan, and `ahead[0 .. bytes)`, the same span of the source row that
// will be copied PrefetchRowsAhead(stores) rows on, asked for ahead of its
// use (nullptr: nothing asked for).
//
// Asking for a whole span at once suits ordinary stores. With streaming
// stores from memory that burst of requests fills the miss buffers and the
// copy stalls behind it (measured at 3840 x 2160, spans of two pictures:
// 1.1 to 1.3 x a memcpy of the frame); one line of the next row asked for
// per line copied keeps a steady stream of reads in flight, as a whole row
// read in order does for the hardware prefetchers (0.6 to 0.75 x, as fast
// as whole rows streamed).
inline void CopySpanAhead(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind stores,
                          bool opaque, const std::uint8_t* ahead)
{
    if (ahead == nullptr || bytes == 0) {
        CopySpan(dst, src, bytes, stores, opaque);
        return;
    }
#if defined(__SSE2__)
    if (stores == StoreKind::kStreaming) {
        const char* next = reinterpret_cast<const char*>(ahead);
        // The lines under the span's edges, which no whole line may cover.
        _mm_prefetch(next, _MM_HINT_T0);
        _mm_prefetch(next + bytes - 1, _MM_HINT_T0);
        auto line = [next](std::size_t k) { _mm_prefetch(next + k, _MM_HINT_T0); };
        if (row_stores_detail::StreamCopy(dst, src, bytes, opaque, line)) return;
    }
#endif
    PrefetchSpan(ahead, bytes);
    CopySpan(dst, src, bytes, stores, opaque);
}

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
