#include "engine/executors/fast/write_probe.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>

namespace morvex {

namespace {

// A way must be this much faster than the ordinary one to be chosen:
// 1/16, above the probe's own run-to-run spread.
constexpr std::int64_t Margin(std::int64_t ns) { return ns / 16; }

// Streaming copies must gain more: they take the frame out of the cache
// the host reads it from next, a cost the probe does not see, and on a
// frame that fits the cache the probe's copies measured up to a tenth
// faster streamed while the frames themselves did not.
constexpr std::int64_t StreamingCopyMargin(std::int64_t ns) { return ns / 8; }

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ProbeRows {
    const ProbeFrame& f;
    std::int64_t rows;  // bounded by kProbeRowsBytes
    std::uint8_t* Canvas(std::int64_t k) const { return f.canvas + k * f.canvas_stride; }
    const std::uint8_t* From(std::int64_t k) const { return f.from + k * f.from_stride; }
    const std::uint8_t* To(std::int64_t k) const { return f.to + k * f.to_stride; }
};

// Rows whole from one picture, the other one pass by pass, so that the
// passes together touch what frames do: the canvas and both pictures.
std::int64_t WholeRows(const ProbeRows& p, StoreKind stores, bool from)
{
    const std::int64_t start = Now();
    for (std::int64_t k = 0; k < p.rows; ++k)
        CopySpan(p.Canvas(k), from ? p.From(k) : p.To(k), p.f.row_bytes, stores);
    StoreFence();
    return Now() - start;
}

// Rows of two spans split at a column three eighths across, rounded to an
// odd byte so that neither span starts on a block.
std::int64_t SpanRows(const ProbeRows& p, StoreKind stores, bool prefetch)
{
    const std::size_t bytes = p.f.row_bytes;
    const std::size_t cut = (bytes * 3 / 8) | 1;
    const int rows_ahead = PrefetchRowsAhead(stores);
    const std::int64_t start = Now();
    for (std::int64_t k = 0; k < p.rows; ++k) {
        const bool ask = prefetch && k + rows_ahead < p.rows;
        CopySpanAhead(p.Canvas(k), p.From(k), cut, stores, false, ask ? p.From(k + rows_ahead) : nullptr);
        CopySpanAhead(p.Canvas(k) + cut, p.To(k) + cut, bytes - cut, stores, false,
                      ask ? p.To(k + rows_ahead) + cut : nullptr);
    }
    StoreFence();
    return Now() - start;
}

// Rows of kManyRuns runs alternating between the pictures (the
// checkerboards' rows), copied run by run.
constexpr int kManyRuns = 12;

std::int64_t ManyRunRows(const ProbeRows& p, StoreKind stores, bool prefetch)
{
    const std::size_t bytes = p.f.row_bytes;
    const std::size_t run = std::max<std::size_t>(bytes / kManyRuns, 1) | 1;
    auto source = [&](std::int64_t k, std::size_t x) { return (x / run) % 2 == 0 ? p.From(k) : p.To(k); };
    const int rows_ahead = PrefetchRowsAhead(stores);
    const std::int64_t start = Now();
    for (std::int64_t k = 0; k < p.rows; ++k) {
        const bool ask = prefetch && k + rows_ahead < p.rows;
        for (std::size_t x = 0; x < bytes; x += run) {
            const std::size_t n = std::min(run, bytes - x);
            CopySpanAhead(p.Canvas(k) + x, source(k, x) + x, n, stores, false,
                          ask ? source(k + rows_ahead, x) + x : nullptr);
        }
    }
    StoreFence();
    return Now() - start;
}

// Rows blended through a mask of runs of 3 and 4 bytes, chunk by chunk as
// the executor blends.
std::int64_t BlendedRows(const ProbeRows& p, StoreKind stores)
{
    // As wide as the executor's chunk of 4096 pixels of 4 bytes: a row of
    // 3840 pixels is one chunk there, and must be one here (two chunks walk
    // the rows twice, which from memory costs far more).
    constexpr std::size_t kChunk = 16384;
    std::uint8_t mask[kChunk];
    for (std::size_t i = 0; i < kChunk; ++i) mask[i] = (i / 7) % 2 == 0 ? 0xFF : 0x00;
    const std::int64_t start = Now();
    for (std::size_t x = 0; x < p.f.row_bytes; x += kChunk) {
        const std::size_t bytes = std::min(kChunk, p.f.row_bytes - x);
        for (std::int64_t k = 0; k < p.rows; ++k) {
            const bool ask = stores == StoreKind::kStreaming && k + 1 < p.rows;
            BlendSpan(p.Canvas(k) + x, p.From(k) + x, p.To(k) + x, mask, bytes, stores, false,
                      ask ? p.From(k + 1) + x : nullptr, ask ? p.To(k + 1) + x : nullptr);
        }
    }
    StoreFence();
    return Now() - start;
}

constexpr StoreKind kStores[2] = {StoreKind::kOrdinary, StoreKind::kStreaming};

// A way written once after another leaves the caches as the other left
// them: the canvas that streaming stores evicted, a picture the other way
// did not read. It takes a few frames of one way to settle (measured: after
// one untimed pass ordinary copies of a 1920 x 1080 frame that stays in the
// cache timed 0.15 to 0.18 ms, after three 0.13 ms, as the frames do).
// Other processes' memory traffic only ever slows a pass, so the fastest of
// a few timed passes is the measure.
constexpr int kWarmPasses = 3;
constexpr int kTimedPasses = 3;

}  // namespace

WriteProbe MeasureWritePolicy(const ProbeFrame& frame)
{
    WriteProbe probe;
    const auto row_bytes = static_cast<std::int64_t>(std::max<std::size_t>(frame.row_bytes, 1));
    const ProbeRows p{frame, std::min(frame.rows, static_cast<std::int64_t>(kProbeRowsBytes) / row_bytes)};
    // Each way kWarmPasses times untimed, then the fastest of kTimedPasses.
    auto time = [](auto pass) {
        for (int i = 0; i < kWarmPasses; ++i) pass();
        std::int64_t best = INT64_MAX;
        for (int i = 0; i < kTimedPasses; ++i) best = std::min(best, pass());
        return best;
    };
    for (int s = 0; s < 2; ++s) {
        int pass = 0;
        probe.whole_ns[s] = time([&] { return WholeRows(p, kStores[s], pass++ % 2 == 0); });
        for (int prefetch = 0; prefetch < 2; ++prefetch)
            probe.span_ns[s][prefetch] = time([&] { return SpanRows(p, kStores[s], prefetch != 0); });
        probe.blend_ns[s] = time([&] { return BlendedRows(p, kStores[s]); });
    }

    // Of ordinary copies, prefetched ones if they make span rows clearly
    // faster; of streaming ones, whichever is faster (they ask for the rows
    // ahead in a way of their own, CopySpanAhead). Streaming copies if they
    // make whole rows and span rows together clearly faster than the
    // ordinary ones chosen. With the frame in the cache, whole rows are
    // faster with ordinary stores, and streaming them would also take the
    // frame out of the cache that the host reads it from. Both store kinds
    // are set against each other with their own best prefetching: deciding
    // the prefetching on ordinary copies alone, as before, left streaming
    // copies unprefetched where only prefetched ones are fast.
    const std::int64_t ordinary_spans = probe.span_ns[0][0];
    const int ordinary_prefetch = probe.span_ns[0][1] + Margin(ordinary_spans) < ordinary_spans ? 1 : 0;
    const int streaming_prefetch = probe.span_ns[1][1] <= probe.span_ns[1][0] ? 1 : 0;
    const std::int64_t ordinary = probe.whole_ns[0] + probe.span_ns[0][ordinary_prefetch];
    const std::int64_t streaming = probe.whole_ns[1] + probe.span_ns[1][streaming_prefetch];
    const bool streams = streaming + StreamingCopyMargin(ordinary) < ordinary;
    probe.chosen.span_stores = streams ? StoreKind::kStreaming : StoreKind::kOrdinary;
    probe.chosen.prefetch_spans = (streams ? streaming_prefetch : ordinary_prefetch) != 0;
    probe.chosen.blend_stores = probe.blend_ns[1] + Margin(probe.blend_ns[0]) < probe.blend_ns[0]
                                    ? StoreKind::kStreaming
                                    : StoreKind::kOrdinary;

    // Rows of many runs copied the way chosen for spans, unless blending
    // them the way chosen for blends is clearly faster. The blend is timed
    // again right after the runs, so that both see the machine in the same
    // state. (Blending used to win ties: runs streamed from memory were
    // slow while they asked for their rows in bursts. Asked for line by
    // line they are as fast as blends or faster, on the 3840 x 2160 frames
    // measured: 1.7 against 1.9 ms in 4-byte pixels.)
    probe.many_runs_ns = time([&] { return ManyRunRows(p, probe.chosen.span_stores, probe.chosen.prefetch_spans); });
    const std::int64_t blended = time([&] { return BlendedRows(p, probe.chosen.blend_stores); });
    probe.chosen.blend_many_runs = blended + Margin(probe.many_runs_ns) < probe.many_runs_ns;
    return probe;
}

}  // namespace morvex
