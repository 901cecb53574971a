// What checking a handle value costs, against the frames it guards.
//
// Every npiGetFrame looks its handle up among the live handles and marks it
// in use for the call. HandleCheck times a call that does only that (a
// frame count out of range: looked up, marked, refused, released); Frame
// times whole 320 x 240 frames of every transition, a = 0 ... 30 of 31.
// The line at the end divides the check by the fastest transition's frame
// (medians with --benchmark_repetitions=N). The same on 8 threads with one
// handle shows that painting does not queue behind the lookup.
//
//   build/native/morvex-handle-bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "morvex/npi.h"

namespace {

constexpr std::int32_t kWidth = 320, kHeight = 240;
constexpr std::uint32_t kFrames = 31;

std::vector<std::uint8_t> MakePicture(std::uint32_t seed)
{
    const std::uint32_t stride = (kWidth * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bytes(40 + static_cast<std::size_t>(stride) * kHeight);
    const std::uint32_t header[] = {40, kWidth, kHeight, 1u | (24u << 16)};
    for (std::size_t i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(header[i / 4] >> (8 * (i % 4)));
    std::uint32_t state = seed;
    for (std::size_t i = 40; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

const std::vector<std::uint8_t> from_picture = MakePicture(1), to_picture = MakePicture(2);

// One handle per transition, shared by every thread of a run.
NpiHandle handles[NPI_TRANSITION_COUNT];

// Nanoseconds per call, for the table: the check alone, and the frames.
double check_ns = 0.0;
double frame_ns[NPI_TRANSITION_COUNT] = {};

void BM_HandleCheck(benchmark::State& state)
{
    std::vector<std::uint8_t> frame(from_picture.size());
    for (auto _ : state) benchmark::DoNotOptimize(npiGetFrame(handles[0], 0, kFrames + 1, frame.data()));
}

void BM_Frame(benchmark::State& state, int transition)
{
    std::vector<std::uint8_t> frame(from_picture.size());
    std::uint32_t a = static_cast<std::uint32_t>(state.thread_index());
    for (auto _ : state) {
        if (npiGetFrame(handles[transition], a, kFrames, frame.data()) != NPI_OK) {
            state.SkipWithError("npiGetFrame failed");
            break;
        }
        benchmark::ClobberMemory();
        a = (a + 1) % kFrames;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// Collects the single-thread times per call for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Single runs, or the median where runs are repeated.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.threads != 1 || !(single || median)) continue;
            const double ns = run.GetAdjustedRealTime();  // in the run's unit: nanoseconds here
            const std::string name = run.benchmark_name();
            if (name.rfind("HandleCheck", 0) == 0) check_ns = ns;
            for (int t = 0; t < NPI_TRANSITION_COUNT; ++t)
                if (name.rfind("Frame/" + std::to_string(t) + "/", 0) == 0) frame_ns[t] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    for (std::int32_t t = 0; t < NPI_TRANSITION_COUNT; ++t) {
        handles[t] = npiInitialize(from_picture.data(), to_picture.data(), t);
        if (handles[t] == 0) return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("HandleCheck", BM_HandleCheck)->Threads(1)->Threads(8)->UseRealTime();
    for (int t = 0; t < NPI_TRANSITION_COUNT; ++t)
        benchmark::RegisterBenchmark(("Frame/" + std::to_string(t)).c_str(), BM_Frame, t)
            ->Threads(1)->Threads(8)->UseRealTime();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (NpiHandle h : handles) npiCloseHandle(h);

    // The fastest of the transitions measured (a filter may leave some out).
    const double* fastest = std::min_element(std::begin(frame_ns), std::end(frame_ns), [](double x, double y) {
        return x > 0.0 && (y <= 0.0 || x < y);
    });
    if (check_ns > 0.0 && *fastest > 0.0)
        std::printf("\nhandle check %.1f ns per call; fastest 320 x 240 frame (transition %d) %.0f ns: %.3f %% of it\n",
                    check_ns, static_cast<int>(fastest - frame_ns), *fastest, 100.0 * check_ns / *fastest);
    return 0;
}
