// The row stores of x86 processors: 128-bit SSE2 vectors, streaming stores
// and prefetches, with the runs that wider vectors speed up (the opaque
// copy, the blend) taken from the set itself: X86Stores<Sse2Runs> is the
// SSE2 set, X86Stores<Avx2Runs> the AVX2 one (avx2_runs.h).
//
// Streaming stores write whole aligned 64-byte lines only (store_kind.h).
// Rows of spans from two pictures read each picture with gaps: the
// hardware prefetchers start cold at every span and fetch on into the gap
// after it, so the same span of a row ahead is asked for by hand. With
// ordinary stores the whole span kPrefetchRows on at once; with streaming
// stores, from memory, such a burst fills the miss buffers and the copy
// stalls behind it, so one line of the next row is asked for per line
// copied, which keeps a steady stream of reads in flight as a whole row
// read in order does for the hardware prefetchers.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_X86_STORES_H
#define MORVEX_ENGINE_EXECUTORS_FAST_X86_STORES_H

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define MORVEX_X86_STORES 1

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/executors/fast/plain_stores.h"

namespace morvex {

namespace x86_stores_detail {

using plain_stores_detail::Alpha;
using plain_stores_detail::BlendBytes;
using plain_stores_detail::CopyBytes;

inline std::size_t HeadTo(const std::uint8_t* dst, std::size_t alignment)
{
    return (alignment - (reinterpret_cast<std::uintptr_t>(dst) & (alignment - 1))) & (alignment - 1);
}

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

// Asks for the lines of src[0 .. bytes) ahead of their use.
inline void PrefetchSpan(const std::uint8_t* src, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; i += kStoreLineBytes)
        _mm_prefetch(reinterpret_cast<const char*>(src + i), _MM_HINT_T0);
}

// The lines under a run's edges, which no whole line of the run covers.
inline void PrefetchEdges(const std::uint8_t* row, std::size_t bytes)
{
    _mm_prefetch(reinterpret_cast<const char*>(row), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + bytes - 1), _MM_HINT_T0);
}

}  // namespace x86_stores_detail

// The runs of the SSE2 set: 16-byte blocks.
struct Sse2Runs {
    static constexpr InstructionSet kSet = InstructionSet::kSse2;

    // 4-byte pixels with alpha 255, ordinary stores. Pixels start every 4
    // bytes from dst, so alpha is byte 3 of every 32-bit lane.
    static void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
    {
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        std::size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
        }
        x86_stores_detail::CopyBytes(dst, src, i, bytes, true);
    }

    // The blend in aligned blocks written with `stores`, as a copy writes
    // them; with rows ahead, each whole line blended asks for their lines.
    static void Blend(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
                      const std::uint8_t* to_ahead)
    {
        using namespace x86_stores_detail;
        auto bytewise = [&](std::size_t i0, std::size_t i1) { BlendBytes(dst, from, to, mask, i0, i1, opaque); };
        const __m128i alpha = AlphaLanes(opaque, HeadTo(dst, stores == StoreKind::kStreaming ? kStoreLineBytes : 16));
        auto block = [&](std::size_t k) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
            return _mm_or_si128(_mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, t)), alpha);
        };
        if (from_ahead != nullptr && to_ahead != nullptr && bytes != 0) {
            PrefetchEdges(from_ahead, bytes);
            PrefetchEdges(to_ahead, bytes);
            auto line = [&](std::size_t k) {
                _mm_prefetch(reinterpret_cast<const char*>(from_ahead + k), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(to_ahead + k), _MM_HINT_T0);
            };
            if (StoreRun(dst, bytes, stores, block, bytewise, line)) return;
        } else if (StoreRun(dst, bytes, stores, block, bytewise, [](std::size_t) {})) {
            return;
        }
        bytewise(0, bytes);
    }
};

template <typename Runs>
struct X86Stores {
    static constexpr InstructionSet kSet = Runs::kSet;
    static constexpr bool kStreamingStores = true;
    static constexpr bool kAsksAhead = true;

    // dst[0 .. bytes) = src[0 .. bytes); with `opaque` (4-byte pixels
    // starting at dst) every alpha byte 255 instead; `ahead[0 .. bytes)`,
    // the same span of the source row PrefetchRowsAhead(stores) rows on, is
    // asked for ahead of its use (nullptr: nothing asked for).
    static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind stores, bool opaque,
                     const std::uint8_t* ahead)
    {
        using namespace x86_stores_detail;
        if (bytes == 0) return;
        if (stores == StoreKind::kStreaming) {
            if (ahead == nullptr) {
                if (StreamCopy(dst, src, bytes, opaque, [](std::size_t) {})) return;
            } else {
                PrefetchEdges(ahead, bytes);
                auto line = [ahead](std::size_t k) {
                    _mm_prefetch(reinterpret_cast<const char*>(ahead + k), _MM_HINT_T0);
                };
                if (StreamCopy(dst, src, bytes, opaque, line)) return;
            }
        }
        if (ahead != nullptr) PrefetchSpan(ahead, bytes);
        if (opaque)
            Runs::CopyOpaque(dst, src, bytes);
        else
            std::memcpy(dst, src, bytes);
    }

    // The set's blend for frames that stay in the cache; frames from memory
    // are blended in 16-byte blocks whatever the set, which keep a steadier
    // pace of streaming stores there than 32-byte ones (docs/performance.md).
    static void Blend(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
                      const std::uint8_t* to_ahead, bool from_memory)
    {
        if (from_memory)
            Sse2Runs::Blend(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
        else
            Runs::Blend(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
    }

    // Orders streaming stores before everything stored after it, so that a
    // frame written with them is complete for whoever reads it next.
    static void Fence() { _mm_sfence(); }
};

using Sse2Stores = X86Stores<Sse2Runs>;

}  // namespace morvex

#endif
#endif
