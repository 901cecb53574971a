// The row stores of every instruction set this build has: how a writer
// copies a span of a row and blends one through a byte mask. Each set is a
// struct of static functions, so that a writer made for it (writer_table.h)
// calls them directly:
//
//   Copy(dst, src, bytes, stores, opaque, ahead)  dst[0 .. bytes) = src[0 .. bytes);
//       with `opaque` (4-byte pixels from dst) every alpha byte 255; `ahead`,
//       the same span PrefetchRowsAhead(stores) rows on, asked for ahead of
//       its use where the set can (nullptr: nothing asked for)
//   Blend(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead, from_memory)
//       dst = from where mask is 0xFF, to where it is 0; with rows ahead
//       their lines asked for as the run is written; `from_memory` for a
//       frame beyond the last-level cache (write_rule.h)
//   Fence()  orders streaming stores before everything stored after it
//
// and kSet (its instruction set), kStreamingStores (whether it has
// streaming stores at all; without, `stores` is ignored) and kAsksAhead
// (whether it asks for rows ahead at all; without, `ahead` is ignored). Every set writes
// the same bytes, and only the run's own: they differ only in how the caches
// and memory see them.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_ROW_STORES_H
#define MORVEX_ENGINE_EXECUTORS_FAST_ROW_STORES_H

#include "engine/executors/fast/avx2_runs.h"
#include "engine/executors/fast/plain_stores.h"
#include "engine/executors/fast/simd128_stores.h"
#include "engine/executors/fast/x86_stores.h"

// X(Stores) for every set of this build, the fastest first.
#if defined(MORVEX_AVX2_STORES)
#define MORVEX_FOR_EVERY_ROW_STORES(X) X(Avx2Stores) X(Sse2Stores) X(PlainStores)
#elif defined(MORVEX_X86_STORES)
#define MORVEX_FOR_EVERY_ROW_STORES(X) X(Sse2Stores) X(PlainStores)
#elif defined(MORVEX_SIMD128_STORES)
#define MORVEX_FOR_EVERY_ROW_STORES(X) X(Simd128Stores) X(PlainStores)
#else
#define MORVEX_FOR_EVERY_ROW_STORES(X) X(PlainStores)
#endif

#endif
