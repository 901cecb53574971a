// The measurement behind ChooseWritePolicy: the canvas written each way,
// timed, once per size class.
//
// What is timed is what costs a frame its time: rows whole from one
// picture (the up and down wipes, the vertical slide, the horizontal
// splits, the row bars), rows made of two spans, one from each picture,
// split at a column that is not a multiple of any vector width (the
// splits, slides, wipes, boxes and circle write such rows), their spans
// asked for ahead as the frames' are, rows blended from both whole rows
// through a mask (the vertical random bars), and rows of many short runs
// from both pictures (the checkerboards), copied run by run, to set
// against blending them. Each way is written twice untimed, so that the
// caches hold what they would hold after frames written that way, then
// timed twice; all of that in two rounds, the fastest time of each way
// kept. A way is chosen over the cache-friendly one (ordinary copies,
// streaming blends, runs copied) only if it is clearly faster, and
// streaming copies only for frames whose rows do not stay in the cache
// (MeasureCacheResidency).
//
// Bounded: at most kProbeRowsBytes of pixel rows are walked, 64 times;
// about 20 ms at 1920 x 1080 and 150 ms at the bound on the machine
// measured, once per size class and process.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_WRITE_PROBE_H
#define MORVEX_ENGINE_EXECUTORS_FAST_WRITE_PROBE_H

#include <cstdint>

#include "engine/executors/fast/cache_residency.h"
#include "engine/executors/fast/write_policy.h"

namespace morvex {

// Beyond this many canvas bytes every frame comes from memory anyway; the
// probe walks only the first rows up to it.
constexpr std::size_t kProbeRowsBytes = std::size_t{32} << 20;

struct WriteProbe {
    // Nanoseconds of each way: whole rows, span rows (asked for ahead, as
    // the frames' always are) and blended rows by [streaming].
    std::int64_t whole_ns[2] = {};
    std::int64_t span_ns[2] = {};
    std::int64_t blend_ns[2] = {};
    // Rows of many runs copied the chosen way; 0 (not timed) for frames
    // that stay in the cache, whose runs are always copied.
    std::int64_t many_runs_ns = 0;
    CacheResidency residency;       // whether the rows probed stay in the cache
    WritePolicy chosen;
};

// Writes the frame's pixel rows each way and chooses. The canvas's pixel
// bytes are left as the last way wrote them (the frame then overwrites
// them); its padding is never touched.
WriteProbe MeasureWritePolicy(const ProbeFrame& frame);

}  // namespace morvex

#endif
