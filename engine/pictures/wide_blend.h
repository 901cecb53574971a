// Blends through a byte mask in 32-byte vectors, for processors that have
// them (checked once, at load). The blend's three loads a block (mask and
// both pictures) make its 16-byte form cost about twice a copy of the row
// even where the rows stay in the cache; 32-byte blocks halve the loads'
// instructions (docs/performance.md). Same bytes as the 16-byte form.
#ifndef MORVEX_ENGINE_PICTURES_WIDE_BLEND_H
#define MORVEX_ENGINE_PICTURES_WIDE_BLEND_H

#include <cstddef>
#include <cstdint>

#include "engine/pictures/store_kind.h"

// Only where the compiler can build one function for a wider instruction
// set than the rest (GCC and Clang on x86); elsewhere the 16-byte form is
// the only one.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define MORVEX_WIDE_BLENDS 1
#endif

namespace morvex {

// True when BlendSpanWide may be called on this processor.
bool WideBlendsAvailable();

// dst = from where mask is 0xFF, to where it is 0, `bytes` bytes; with
// `opaque` every alpha byte 255; with rows ahead, their lines are asked for
// as the run is written. As BlendSpan (row_stores.h), in 32-byte blocks.
void BlendSpanWide(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                   std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
                   const std::uint8_t* to_ahead);

}  // namespace morvex

#endif
