#include "engine/executors/fast/cache_residency.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvex {

namespace {

constexpr std::size_t kLine = 64;

// Lines sampled across the rows, one after another, each read's address
// depending on the word read before it, so that neither the prefetchers
// nor the processor's reads in flight hide where a line comes from: from
// memory each read waits for the memory, from the shared cache much less.
// 4096 lines: about half a millisecond from memory, and a quarter of the
// smallest per-core cache measured (1 MiB), so that a sample once read is
// not what is measured (each timed sample follows a pass over all rows).
constexpr std::int64_t kSampleLines = 4096;
// Visiting order: a step prime to kSampleLines, so that consecutive reads
// are far apart in the frame.
constexpr std::int64_t kSampleStep = 1597;

// Rows that stay in the cache read their samples at least 9/5 times as
// fast as after the samples are flushed. Measured on the machine here, 24
// fresh processes a size, idle and with four 64 MiB copy loops running:
// 1920 x 1080 frames, which stay, 1.9 to 7.1 x; 3840 x 2160 frames, which
// do not, 0.8 to 1.7 x.
constexpr std::int64_t kResidentSpeedupNum = 9;
constexpr std::int64_t kResidentSpeedupDen = 5;
constexpr int kRounds = 6;

// Where the sum of the words read goes, so that the reads are made.
volatile std::uint64_t g_sink = 0;

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const std::uint8_t* Row(const ProbeFrame& f, int picture, std::int64_t k)
{
    switch (picture) {
    case 0: return f.canvas + k * f.canvas_stride;
    case 1: return f.from + k * f.from_stride;
    default: return f.to + k * f.to_stride;
    }
}

// The sample's i-th line: rows spread evenly over the first eighth of the
// rows, canvas and pictures in turn, a line across the row that moves from
// sample to sample. The first rows, because a pass over all rows reads
// them first: what a frame reads again, a pass later, is in the cache only
// if they still are. (Spread over all rows, the rows read last, still in
// the cache whatever the frame's size, made frames that do not stay read
// their sample up to 1.45 x as fast as from memory.)
const std::uint8_t* SampleLine(const ProbeFrame& f, std::int64_t rows, std::int64_t i)
{
    const auto lines = static_cast<std::int64_t>(f.row_bytes / kLine);
    const std::int64_t k = i * std::max<std::int64_t>(rows / 8, 1) / kSampleLines;
    const std::int64_t x = lines > 0 ? (i * 7919) % lines : 0;
    return Row(f, static_cast<int>(i % 3), k) + x * static_cast<std::int64_t>(kLine);
}

// Every line of every row read once, untimed: the rows as the frame's
// passes leave them, the most recently read last.
void ReadAllRows(const ProbeFrame& f, std::int64_t rows, std::uint64_t* sum)
{
    std::uint64_t s = 0;
    for (std::int64_t k = 0; k < rows; ++k)
        for (int picture = 0; picture < 3; ++picture) {
            const std::uint8_t* row = Row(f, picture, k);
            for (std::size_t x = 0; x + sizeof(std::uint64_t) <= f.row_bytes; x += kLine) {
                std::uint64_t word;
                std::memcpy(&word, row + x, sizeof word);
                s += word;
            }
        }
    *sum += s;
}

std::int64_t ReadSample(const ProbeFrame& f, std::int64_t rows, std::uint64_t zero, std::uint64_t* sum)
{
    const std::int64_t start = Now();
    std::uint64_t word = 0;
    std::int64_t i = 0;
    for (std::int64_t n = 0; n < kSampleLines; ++n) {
        // `word & zero` is 0, but not to the compiler: the next address
        // waits for this read.
        i = (i + kSampleStep + static_cast<std::int64_t>(word & zero)) % kSampleLines;
        std::memcpy(&word, SampleLine(f, rows, i), sizeof word);
        *sum += word;
    }
    return Now() - start;
}

}  // namespace

CacheResidency MeasureCacheResidency(const ProbeFrame& frame, std::int64_t rows)
{
    CacheResidency r;
#if defined(__SSE2__)
    // A sample line is read a word at a time; rows narrower than a word
    // are no frame's that the choice matters for.
    if (frame.row_bytes < sizeof(std::uint64_t) || rows < 1) {
        r.resident = true;
        return r;
    }
    static volatile std::uint64_t zero_source = 0;
    const std::uint64_t zero = zero_source;
    std::uint64_t sum = 0;
    r.cached_read_ns = INT64_MAX;
    r.memory_read_ns = INT64_MAX;
    // The two reads in turn, round by round, so that other work slowing
    // the machine for a while slows both.
    for (int round = 0; round < kRounds; ++round) {
        ReadAllRows(frame, rows, &sum);
        r.cached_read_ns = std::min(r.cached_read_ns, ReadSample(frame, rows, zero, &sum));
        for (std::int64_t i = 0; i < kSampleLines; ++i) _mm_clflush(SampleLine(frame, rows, i));
        _mm_mfence();
        r.memory_read_ns = std::min(r.memory_read_ns, ReadSample(frame, rows, zero, &sum));
    }
    g_sink = sum;
    r.resident = r.cached_read_ns * kResidentSpeedupNum <= r.memory_read_ns * kResidentSpeedupDen;
#else
    (void)frame;
    (void)rows;
    r.resident = true;
#endif
    return r;
}

}  // namespace morvex
