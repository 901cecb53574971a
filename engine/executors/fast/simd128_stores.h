// The row stores of WebAssembly's 128-bit vectors (SIMD128), for the web
// module. WebAssembly has no streaming stores and no prefetches: every
// frame is written with ordinary stores and nothing is asked for ahead.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_SIMD128_STORES_H
#define MORVEX_ENGINE_EXECUTORS_FAST_SIMD128_STORES_H

#if defined(__wasm_simd128__)
#define MORVEX_SIMD128_STORES 1

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/executors/fast/plain_stores.h"

namespace morvex {

struct Simd128Stores {
    static constexpr InstructionSet kSet = InstructionSet::kSimd128;
    static constexpr bool kStreamingStores = false;
    static constexpr bool kAsksAhead = false;

    static void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, StoreKind, bool opaque,
                     const std::uint8_t*)
    {
        if (!opaque) {
            std::memcpy(dst, src, bytes);
            return;
        }
        // Pixels start every 4 bytes from dst: alpha is byte 3 of every lane.
        const v128_t alpha = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
        std::size_t i = 0;
        for (; i + 64 <= bytes; i += 64) {
            const v128_t v0 = wasm_v128_load(src + i), v1 = wasm_v128_load(src + i + 16);
            const v128_t v2 = wasm_v128_load(src + i + 32), v3 = wasm_v128_load(src + i + 48);
            wasm_v128_store(dst + i, wasm_v128_or(v0, alpha));
            wasm_v128_store(dst + i + 16, wasm_v128_or(v1, alpha));
            wasm_v128_store(dst + i + 32, wasm_v128_or(v2, alpha));
            wasm_v128_store(dst + i + 48, wasm_v128_or(v3, alpha));
        }
        for (; i + 16 <= bytes; i += 16) wasm_v128_store(dst + i, wasm_v128_or(wasm_v128_load(src + i), alpha));
        plain_stores_detail::CopyBytes(dst, src, i, bytes, true);
    }

    // One bit select a block: the mask's bits pick from or to. Blocks start
    // every 16 bytes from dst, so alpha is byte 3 of every lane.
    static void Blend(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                      std::size_t bytes, StoreKind, bool opaque, const std::uint8_t*, const std::uint8_t*, bool)
    {
        const v128_t alpha = wasm_i32x4_splat(opaque ? static_cast<std::int32_t>(0xFF000000u) : 0);
        std::size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            const v128_t picked =
                wasm_v128_bitselect(wasm_v128_load(from + i), wasm_v128_load(to + i), wasm_v128_load(mask + i));
            wasm_v128_store(dst + i, wasm_v128_or(picked, alpha));
        }
        plain_stores_detail::BlendBytes(dst, from, to, mask, i, bytes, opaque);
    }

    static void Fence() {}
};

}  // namespace morvex

#endif
#endif
