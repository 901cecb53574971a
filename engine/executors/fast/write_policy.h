// How the fast executor writes a frame, chosen by what this machine does.
//
// Which way of writing is fastest depends on the cache and memory system,
// not on the transition: whether a frame and its two pictures stay in the
// last-level cache between frames (then ordinary stores, which leave the
// frame there for the host), or come from memory and go to it (then
// streaming stores, which skip the read for ownership of every destination
// line), and whether the hardware prefetchers keep up with rows made of
// spans of two pictures. Neither the cache size the processor reports nor
// the one the system reports can be trusted on virtual machines, so the
// library measures instead: the first frame of each size it sees is
// preceded by a short probe (write_probe.h) that writes the canvas each way
// and keeps the fastest for every later frame of about that size.
//
// The bytes of a frame never depend on the choice: every way writes the
// same bytes (row_stores.h), and the probe's own writes to the canvas are
// all overwritten by the frame that follows.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_WRITE_POLICY_H
#define MORVEX_ENGINE_EXECUTORS_FAST_WRITE_POLICY_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/pictures/row_stores.h"

namespace morvex {

struct WritePolicy {
    StoreKind span_stores = StoreKind::kOrdinary;   // rows copied span by span
    bool prefetch_spans = false;                    // the spans of the rows ahead asked for (CopySpanAhead)
    StoreKind blend_stores = StoreKind::kOrdinary;  // rows blended from both pictures through a mask
    bool blend_many_runs = false;                   // rows of many short runs (checkerboards) blended too

    // Blends in 32-byte blocks (wide_blend.h) where the processor has them
    // and the frame's rows stay in the cache, which is where the probe
    // copies spans with ordinary stores: there the blend's loads bound it.
    // From memory the 16-byte form measured faster (4-byte 3840 x 2160
    // frames: 2.2 to 2.4 ms against 2.5 to 2.7). Same bytes either way.
    bool BlendsWide() const { return WideBlendsAvailable() && span_stores == StoreKind::kOrdinary; }
    bool Streams() const { return span_stores == StoreKind::kStreaming || blend_stores == StoreKind::kStreaming; }
    friend bool operator==(const WritePolicy& l, const WritePolicy& r)
    {
        return l.span_stores == r.span_stores && l.prefetch_spans == r.prefetch_spans &&
               l.blend_stores == r.blend_stores && l.blend_many_runs == r.blend_many_runs;
    }
    friend bool operator!=(const WritePolicy& l, const WritePolicy& r) { return !(l == r); }
};

// Every store streamed, spans prefetched, many runs blended: how a frame
// far beyond any cache is written.
constexpr WritePolicy kStreamingPolicy{StoreKind::kStreaming, true, StoreKind::kStreaming, true};

// Every policy, for tests that paint each way.
constexpr int kWritePolicyCount = 16;
WritePolicy WritePolicyByIndex(int index);

// "spans ordinary, prefetched; blends streaming; many runs blended" and the like.
std::string WritePolicyName(const WritePolicy& policy);

// Rows of a frame as the probe walks them: stored rows in ascending
// memory, `row_bytes` pixel bytes each (never the padding). All three have
// the same row count and pixel bytes per row.
struct ProbeFrame {
    std::uint8_t* canvas;
    const std::uint8_t* from;
    const std::uint8_t* to;
    std::ptrdiff_t canvas_stride, from_stride, to_stride;
    std::size_t row_bytes;
    std::int64_t rows;
};

// The policy for frames of this frame's size. The first call for a size
// class (a quarter of an octave of pixel bytes) measures on `frame`,
// overwriting its pixel bytes, and keeps the result for the process; calls
// for the same class made meanwhile by other threads get the ordinary
// policy without waiting. Frames of at most kProbeMinBytes are not
// measured: they stay in the caches of any machine, written with ordinary
// stores. Thread-safe, lock-free.
WritePolicy ChooseWritePolicy(const ProbeFrame& frame);

constexpr std::size_t kProbeMinBytes = std::size_t{1} << 20;

// The policy this process decided on for frames of `bytes` pixel bytes, if
// it has measured them (for the benchmark's record).
bool DecidedWritePolicy(std::uint64_t bytes, WritePolicy* policy);

// For tests and the benchmark: every later ChooseWritePolicy returns
// `policy` (nullptr: measure again as usual). The environment variable
// MORVEX_WRITE_POLICY, read once, does the same for a whole process:
// "ordinary", "streaming", "streaming-spans", "streaming-blends", each
// optionally followed by ",prefetch" and ",blended-runs" ("measure" or
// unset: measure).
void ForceWritePolicy(const WritePolicy* policy);

// Parses the environment variable's text; false for text it does not know.
bool ParseWritePolicy(const char* text, WritePolicy* policy, bool* measure);

}  // namespace morvex

#endif
