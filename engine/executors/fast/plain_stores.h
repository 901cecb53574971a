// The row stores of standard C++ alone, for processors without a vector
// set the engine has writers for; their byte loops also write the edges of
// every other set's runs. Ordinary stores only, nothing asked for ahead.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_PLAIN_STORES_H
#define MORVEX_ENGINE_EXECUTORS_FAST_PLAIN_STORES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/executors/fast/instruction_set.h"
#include "engine/executors/fast/store_kind.h"
#include "engine/pictures/pixel_runs.h"

namespace morvex {

namespace plain_stores_detail {

// Byte i of a run of 4-byte pixels is an alpha byte when i % 4 == 3.
inline std::uint8_t Alpha(bool opaque, std::size_t i) { return opaque && i % 4 == 3 ? 0xFF : 0x00; }

// dst[i0 .. i1) copied from src, alpha bytes 255 with `opaque`.
inline void CopyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t i0, std::size_t i1, bool opaque)
{
    if (i1 <= i0) return;
    std::memcpy(dst + i0, src + i0, i1 - i0);
    if (opaque)
        for (std::size_t i = i0 + (7 - i0 % 4) % 4; i < i1; i += 4) dst[i] = 0xFF;
}

// dst[i0 .. i1) = from where mask is 0xFF, to where it is 0; alpha bytes 255 with `opaque`.
inline void BlendBytes(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                       std::size_t i0, std::size_t i1, bool opaque)
{
    for (std::size_t i = i0; i < i1; ++i)
        dst[i] = static_cast<std::uint8_t>((from[i] & mask[i]) | (to[i] & static_cast<std::uint8_t>(~mask[i])) |
                                           Alpha(opaque, i));
}

}  // namespace plain_stores_detail

struct PlainStores {
    static constexpr InstructionSet kSet = InstructionSet::kPlain;
    static constexpr bool kStreamingStores = false;
    static constexpr bool kAsksAhead = false;

    // dst[0 .. bytes) = src[0 .. bytes); with `opaque` (4-byte pixels
    // starting at dst) every alpha byte 255 instead.
    static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind, bool opaque,
                     const std::uint8_t*)
    {
        if (opaque)
            CopyOpaque(dst, src, bytes);
        else
            std::memcpy(dst, src, bytes);
    }

    // dst = from where mask is 0xFF, to where it is 0, `bytes` bytes; with
    // `opaque` every alpha byte 255.
    static void Blend(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind, bool opaque, const std::uint8_t*, const std::uint8_t*, bool)
    {
        // Eight bytes at a time: runs start on a pixel, so the alpha bytes lie
        // at the same places in every word.
        std::uint64_t alpha = 0;
        if (opaque) {
            const std::uint8_t lanes[8] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
            std::memcpy(&alpha, lanes, sizeof alpha);
        }
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t f, t, m;
            std::memcpy(&f, from + i, 8);
            std::memcpy(&t, to + i, 8);
            std::memcpy(&m, mask + i, 8);
            const std::uint64_t picked = (f & m) | (t & ~m) | alpha;
            std::memcpy(dst + i, &picked, 8);
        }
        plain_stores_detail::BlendBytes(dst, from, to, mask, i, bytes, opaque);
    }

    static void Fence() {}
};

}  // namespace morvex

#endif
