// How a frame's bytes are stored: through the caches or past them, and how
// far ahead of their use the rows are asked for.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_STORE_KIND_H
#define MORVEX_ENGINE_EXECUTORS_FAST_STORE_KIND_H

#include <cstddef>
#include <cstdint>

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

// How many rows ahead ordinary copies ask for their span: one row is too
// close for the lines to arrive in time, more only holds more lines.
constexpr int kPrefetchRows = 2;

// How many rows ahead a copy asks for its span: streaming copies ask for the
// next row line by line as they go, ordinary ones for the span kPrefetchRows
// on, all at once (row_stores.h says why).
constexpr int PrefetchRowsAhead(StoreKind stores) { return stores == StoreKind::kStreaming ? 1 : kPrefetchRows; }

}  // namespace morvex

#endif
