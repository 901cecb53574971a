// Whether a frame's rows (the canvas and both pictures) stay in the cache
// from one frame to the next, told by the machine itself: after a pass
// over all of them, a sample of their lines is read one after another;
// then the same sample is flushed from the cache and read again, from
// memory. If the rows stay in the cache the first read is much faster
// than the second; if they do not, both come from memory.
//
// A pace set against the same lines' own pace, not against a cache size:
// the cache sizes the processor and the system report disagree with the
// real one on the machines measured, and other work sharing the cache only
// ever slows a read, so the fastest later read is the measure.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_CACHE_RESIDENCY_H
#define MORVEX_ENGINE_EXECUTORS_FAST_CACHE_RESIDENCY_H

#include <cstdint>

#include "engine/executors/fast/write_policy.h"

namespace morvex {

struct CacheResidency {
    std::int64_t cached_read_ns = 0;  // the sample after a pass over the rows
    std::int64_t memory_read_ns = 0;  // the sample flushed first: from memory
    bool resident = false;
};

// Reads the first `rows` rows of the canvas and both pictures, the fastest
// of six rounds of each read kept (other work only slows a read), in
// about 2 ms at 1920 x 1080; changes no byte. Where lines cannot be flushed (no SSE2) the rows count as resident,
// the choice streaming stores are never made for.
CacheResidency MeasureCacheResidency(const ProbeFrame& frame, std::int64_t rows);

}  // namespace morvex

#endif
