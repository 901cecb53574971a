#include "engine/executors/fast/write_probe.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>

namespace morvex {

namespace {

// A way must be this much faster than the one preferred to be chosen:
// 1/16, above the probe's own run-to-run spread.
constexpr std::int64_t Margin(std::int64_t ns) { return ns / 16; }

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
std::int64_t SpanRows(const ProbeRows& p, StoreKind stores)
{
    const std::size_t bytes = p.f.row_bytes;
    const std::size_t cut = (bytes * 3 / 8) | 1;
    const int rows_ahead = PrefetchRowsAhead(stores);
    const std::int64_t start = Now();
    for (std::int64_t k = 0; k < p.rows; ++k) {
        const bool ask = k + rows_ahead < p.rows;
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

std::int64_t ManyRunRows(const ProbeRows& p, StoreKind stores)
{
    const std::size_t bytes = p.f.row_bytes;
    const std::size_t run = std::max<std::size_t>(bytes / kManyRuns, 1) | 1;
    auto source = [&](std::int64_t k, std::size_t x) { return (x / run) % 2 == 0 ? p.From(k) : p.To(k); };
    const int rows_ahead = PrefetchRowsAhead(stores);
    const std::int64_t start = Now();
    for (std::int64_t k = 0; k < p.rows; ++k) {
        const bool ask = k + rows_ahead < p.rows;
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
            // In the processor's widest blocks, which the frames use where
            // their rows stay in the cache; from memory they take 16-byte
            // ones, but the choice of stores measured the same both ways.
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
// a few timed passes is the measure. The ways are measured in kRounds
// rounds, each way's fastest over all rounds kept: the first way timed in
// a process measured slower in its first probe than in any later one
// (ordinary whole rows of a 1920 x 1080 frame: 0.23 ms in 3-byte pixels,
// 0.41 ms in 4-byte ones, then 0.16 and 0.22 to 0.28 ms), which alone
// turned the first probe of each process measured to streaming copies.
constexpr int kRounds = 2;
constexpr int kWarmPasses = 2;
constexpr int kTimedPasses = 2;

}  // namespace

WriteProbe MeasureWritePolicy(const ProbeFrame& frame)
{
    WriteProbe probe;
    const auto row_bytes = static_cast<std::int64_t>(std::max<std::size_t>(frame.row_bytes, 1));
    const ProbeRows p{frame, std::min(frame.rows, static_cast<std::int64_t>(kProbeRowsBytes) / row_bytes)};
    // Each way kWarmPasses times untimed, then its fastest of kTimedPasses
    // kept in `best` if faster than what an earlier round measured.
    auto time = [](std::int64_t* best, auto pass) {
        for (int i = 0; i < kWarmPasses; ++i) pass();
        for (int i = 0; i < kTimedPasses; ++i) *best = std::min(*best, pass());
    };
    for (auto* ns : {&probe.whole_ns[0], &probe.whole_ns[1], &probe.blend_ns[0], &probe.blend_ns[1]}) *ns = INT64_MAX;
    probe.span_ns[0] = probe.span_ns[1] = INT64_MAX;
    for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < 2; ++s) {
            int pass = 0;
            time(&probe.whole_ns[s], [&] { return WholeRows(p, kStores[s], pass++ % 2 == 0); });
            time(&probe.span_ns[s], [&] { return SpanRows(p, kStores[s]); });
            time(&probe.blend_ns[s], [&] { return BlendedRows(p, kStores[s]); });
        }
    }

    // Spans always asked for ahead, a rule rather than a measurement: no
    // machine measured has written span rows slower for it, and timing it
    // where it matters little only decided by noise. Measured in frames:
    // at 1920 x 1080 the rows of spans took 0.74 to 0.95 x their time
    // unprefetched with ordinary stores (0.65 to 0.90 x in 4-byte pixels),
    // whole rows the same; from memory, streaming copies asked for line by
    // line (CopySpanAhead) take 0.34 to 0.40 x their time without.
    //
    // Streaming copies only for frames whose rows do not stay in the cache
    // (MeasureCacheResidency, measured after the ways, with the caches as
    // frames leave them: measured first, on the rows as the caller left
    // them, it told 3840 x 2160 frames resident in 2 of 48 fresh
    // processes), and there if they write span rows faster.
    // From memory they do by far (38 to 47 % faster measured at
    // 3840 x 2160, 3- and 4-byte pixels); with the frame in the cache a
    // gain of theirs is the other work on the machine evicting the frame
    // between passes, and ordinary copies wrote the frames faster (4-byte
    // 1920 x 1080 frames, machine loaded: the span rows' gain alone, a
    // quarter or more, chose streaming in three runs of five, whose whole
    // rows then took 1.03 to 1.11 x the time). Whole rows, which ordinary
    // stores write faster in the cache (1920 x 1080, 4-byte frames: 0.81
    // to 0.87 x the time of streamed ones) and as fast from memory, are
    // left out: timed in the probe they swung by a third from run to run
    // with the other work on the machine.
    probe.residency = MeasureCacheResidency(frame, p.rows);
    probe.chosen.span_stores =
        !probe.residency.resident && probe.span_ns[1] + Margin(probe.span_ns[0]) < probe.span_ns[0]
            ? StoreKind::kStreaming
            : StoreKind::kOrdinary;
    probe.chosen.prefetch_spans = true;
    // Streaming blends unless ordinary ones are clearly faster: streaming
    // ones save the read for ownership of every line of a frame that reads
    // two lines for each it writes, and measured faster or the same on
    // every frame size here; deciding ties by the clock flipped from run
    // to run.
    probe.chosen.blend_stores = probe.blend_ns[0] + Margin(probe.blend_ns[1]) < probe.blend_ns[1]
                                    ? StoreKind::kOrdinary
                                    : StoreKind::kStreaming;

    // Rows of many runs copied, for frames that stay in the cache without a
    // measurement: there the copies wrote the checkerboards in 0.6 x the
    // time blended (4-byte pixels, 1920 x 1080), while the probe's two
    // times came close enough that the choice flipped in 8 to 11 fresh
    // processes of 24. Otherwise copied the way chosen for spans, unless
    // blending them the way chosen for blends is a quarter faster. The
    // blend is timed again right after the runs, so that both see the
    // machine in the same state. (Blending used to win ties: runs streamed
    // from memory were slow while they asked for their rows in bursts.
    // Asked for line by line the copies are as fast as blends or faster in
    // the frames: the checkerboards in 4-byte pixels 0.84 to 0.9 x the time
    // blended at 3840 x 2160.)
    if (probe.residency.resident) return probe;
    probe.many_runs_ns = INT64_MAX;
    std::int64_t blended = INT64_MAX;
    for (int round = 0; round < kRounds; ++round) {
        time(&probe.many_runs_ns, [&] { return ManyRunRows(p, probe.chosen.span_stores); });
        time(&blended, [&] { return BlendedRows(p, probe.chosen.blend_stores); });
    }
    probe.chosen.blend_many_runs = blended + probe.many_runs_ns / 4 < probe.many_runs_ns;
    return probe;
}

}  // namespace morvex
