// Frame time of every transition, measured against the physical limit of a
// frame: one memcpy of DibSize bytes.
//
// For each picture size, both pictures 24-bit bottom-up, every transition
// paints frames a = 0 ... 30 of b = 31 through the exported functions, as a
// host does, each frame timed on its own; the reference copies the frame's
// size into a third buffer from copies of the two pictures, alternating
// call by call, so it touches as much memory as a frame does. The table at
// the end gives the median per frame, the median memcpy and their ratio.
//
//   scripts/bench.sh                 as the plug-in paints (fast executor where it applies)
//   scripts/bench.sh --plain         the plain executor alone, for comparison
//   scripts/bench.sh --rgba          4-byte RGBA pictures through the engine's
//                                    entry (PaintPixels), against a memcpy of
//                                    the 4-byte frame
//   scripts/bench.sh --rounds=5      more frames per transition
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/machine_record.h"
#include "engine/executors/fast/write_probe.h"
#include "morvex/npi.h"
#include "engine/catalogue/transition_list.h"
#include "engine/engine.h"
#include "plugin/paint_frame.h"

namespace {

struct Size {
    std::int32_t width;
    std::int32_t height;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};
constexpr int kSizeCount = 2;

const char* RoutineName(int transition) { return morvex::kTransitionList[transition].routine; }

constexpr std::uint32_t kFrames = 31;
int g_rounds = 3;            // passes over the 31 frames per transition
int g_memcpy_calls = 9;      // reference copies before each pass over the frames
bool g_plain = false;        // the plain executor alone instead of the exports
bool g_rgba = false;         // 4-byte RGBA pictures through PaintPixels instead of the exports

// A 24-bit bottom-up picture with a 40-byte header, filled with a seeded
// pattern so that no page is shared or zero.
std::vector<std::uint8_t> MakePicture(Size size, std::uint32_t seed)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(size.width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bytes(40 + static_cast<std::size_t>(stride) * static_cast<std::uint32_t>(size.height));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(size.width));
    put32(8, static_cast<std::uint32_t>(size.height));
    bytes[12] = 1;
    bytes[14] = 24;
    std::uint32_t state = seed;
    for (std::size_t i = 40; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// 4-byte top-down rows without padding, seeded like the DIBs.
std::vector<std::uint8_t> MakeRgbaPixels(Size size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(4 * static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

morvex::PictureLayout RgbaLayout(Size size)
{
    morvex::PictureLayout l;
    l.width = size.width;
    l.height = size.height;
    l.stride = 4 * std::int64_t{size.width};
    l.format = morvex::PixelFormat::kRgba32;
    return l;
}

// The pictures of the mode being timed: DIBs, or 4-byte rows.
struct Pictures {
    std::vector<std::uint8_t> from, to;
};

Pictures& PicturesFor(int size_index)
{
    static Pictures pictures[kSizeCount];
    Pictures& p = pictures[size_index];
    if (p.from.empty()) {
        p.from = g_rgba ? MakeRgbaPixels(kSizes[size_index], 1) : MakePicture(kSizes[size_index], 1);
        p.to = g_rgba ? MakeRgbaPixels(kSizes[size_index], 2) : MakePicture(kSizes[size_index], 2);
    }
    return p;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

using Clock = std::chrono::steady_clock;

// Samples, in seconds, gathered for the final table: per size and
// transition the frames and the reference copies taken beside them.
std::vector<double> g_frame_samples[kSizeCount][NPI_TRANSITION_COUNT];
std::vector<double> g_memcpy_samples[kSizeCount][NPI_TRANSITION_COUNT];
bool g_failed = false;

// The reference: the frame's size (DibSize, or the 4-byte rows) into a third buffer, the source alternating
// call by call between copies of the two pictures.
struct Reference {
    std::vector<std::uint8_t> source[2], target;
    std::uint64_t calls = 0;

    double TimeOneCopy()
    {
        const std::uint8_t* src = source[calls++ & 1].data();
        const auto start = Clock::now();
        std::memcpy(target.data(), src, target.size());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

Reference& ReferenceFor(int size_index)
{
    static Reference references[kSizeCount];
    Reference& r = references[size_index];
    if (r.target.empty()) {
        const Pictures& p = PicturesFor(size_index);
        r.source[0] = p.from;
        r.source[1] = p.to;
        r.target.assign(p.from.size(), 0x55);
    }
    return r;
}

// Frames a = 0 ... 30 of 31, each timed alone. Before every pass over the
// 31 frames the reference is timed too, so that both see the machine in
// the same state (other work on a shared cache or memory bus shows in
// both).
void BM_Frame(benchmark::State& state, int size_index, int transition)
{
    const Pictures& p = PicturesFor(size_index);
    Reference& reference = ReferenceFor(size_index);
    const NpiHandle handle = g_rgba ? 0 : npiInitialize(p.from.data(), p.to.data(), transition);
    if (!g_rgba && handle == 0) {
        state.SkipWithError("npiInitialize failed");
        g_failed = true;
        return;
    }
    std::vector<std::uint8_t> frame(g_rgba ? p.from.size() : static_cast<std::size_t>(npiGetFrame(handle, 0, 0, nullptr)),
                                    0x55);
    const morvex::PictureLayout layout = RgbaLayout(kSizes[size_index]);
    auto paint = [&](std::uint32_t a) {
        if (g_rgba)
            return morvex::PaintPixels(transition, {p.from.data(), layout}, {p.to.data(), layout},
                                       {frame.data(), layout}, a, kFrames)
                       ? NPI_OK
                       : NPI_FAILED;
        if (g_plain)
            return morvex::PaintFrame(morvex::kTransitionCatalogue[transition], frame.data(), p.from.data(),
                                      p.to.data(), a, kFrames, morvex::Executor::kPlain) != 0
                       ? NPI_OK
                       : NPI_FAILED;
        return npiGetFrame(handle, a, kFrames, frame.data());
    };
    std::uint32_t a = 0;
    for (auto _ : state) {
        if (a == 0) {
            // Two untimed copies and frames each bring their buffers in.
            reference.TimeOneCopy();
            reference.TimeOneCopy();
            for (int i = 0; i < g_memcpy_calls; ++i)
                g_memcpy_samples[size_index][transition].push_back(reference.TimeOneCopy());
            paint(kFrames / 2);
            paint(kFrames / 2 + 1);
        }
        const auto start = Clock::now();
        const int result = paint(a);
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (result != NPI_OK) {
            state.SkipWithError("painting a frame failed");
            g_failed = true;
            break;
        }
        g_frame_samples[size_index][transition].push_back(seconds);
        state.SetIterationTime(seconds);
        a = (a + 1) % kFrames;
    }
    if (handle != 0) npiCloseHandle(handle);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame.size()));
}

void RegisterAll()
{
    for (int s = 0; s < kSizeCount; ++s) {
        const std::string size = std::to_string(kSizes[s].width) + "x" + std::to_string(kSizes[s].height);
        for (int t = 0; t < NPI_TRANSITION_COUNT; ++t) {
            benchmark::RegisterBenchmark((std::string(RoutineName(t)) + "/" + size).c_str(), BM_Frame, s, t)
                ->Iterations(static_cast<benchmark::IterationCount>(kFrames) * g_rounds)
                ->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
}

// The measurement the library makes before the first frame of a size,
// made again here on the benchmark's pictures, so that the figures come
// with the way of writing this machine chose.
void PrintWriteProbe(int size_index)
{
    Pictures& p = PicturesFor(size_index);
    Reference& r = ReferenceFor(size_index);
    // 4-byte pixels from their first byte, or DIB rows after a 40-byte header.
    const std::size_t pixel = g_rgba ? 4 : 3, header = g_rgba ? 0 : 40;
    const std::size_t row_bytes = pixel * static_cast<std::size_t>(kSizes[size_index].width);
    const auto stride = static_cast<std::ptrdiff_t>(g_rgba ? row_bytes : (row_bytes + 3) & ~std::size_t{3});
    const morvex::ProbeFrame frame{r.target.data() + header, p.from.data() + header, p.to.data() + header,
                                   stride, stride, stride, row_bytes, kSizes[size_index].height};
    const morvex::WriteProbe probe = morvex::MeasureWritePolicy(frame);
    std::printf("  write probe (ms): whole rows ordinary %.3f, streaming %.3f; span rows (asked for ahead) ordinary"
                " %.3f, streaming %.3f; blended rows ordinary %.3f, streaming %.3f; many runs %.3f\n",
                static_cast<double>(probe.whole_ns[0]) * 1e-6, static_cast<double>(probe.whole_ns[1]) * 1e-6,
                static_cast<double>(probe.span_ns[0]) * 1e-6, static_cast<double>(probe.span_ns[1]) * 1e-6,
                static_cast<double>(probe.blend_ns[0]) * 1e-6, static_cast<double>(probe.blend_ns[1]) * 1e-6,
                static_cast<double>(probe.many_runs_ns) * 1e-6);
    const auto sample_ratio = probe.residency.cached_read_ns > 0 ? static_cast<double>(probe.residency.memory_read_ns) /
                                                                       static_cast<double>(probe.residency.cached_read_ns)
                                                                 : 0.0;
    std::printf("  rows stay in the cache: %s (a sample of their lines read %.2f x as fast as from memory)\n",
                probe.residency.resident ? "yes" : "no", sample_ratio);
    const char* forced = std::getenv("MORVEX_WRITE_POLICY");
    if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "measure") != 0)
        std::printf("  way of writing: forced by MORVEX_WRITE_POLICY=%s (the probe would choose: %s)\n", forced,
                    morvex::WritePolicyName(probe.chosen).c_str());
    else
        std::printf("  way of writing the benchmark's own probe chooses: %s\n",
                    morvex::WritePolicyName(probe.chosen).c_str());
    // With 4-byte pictures the frames are painted in this process, whose
    // decision can be read; the plug-in decides in its own copy of the engine.
    morvex::WritePolicy decided;
    if (g_rgba && morvex::DecidedWritePolicy(static_cast<std::uint64_t>(row_bytes) *
                                                 static_cast<std::uint64_t>(kSizes[size_index].height),
                                             &decided))
        std::printf("  way of writing the frames below were painted with: %s\n",
                    morvex::WritePolicyName(decided).c_str());
}

void PrintTable()
{
    const char* path = g_rgba ? "4-byte RGBA through PaintPixels" : g_plain ? "plain executor" : "as the plug-in paints";
    std::printf("\nmorvex frame time / memcpy of the frame (%s; medians; %d x 31 frames per row)\n", path,
                g_rounds);
    morvex_bench::PrintMachineRecord(stdout);
    for (int s = 0; s < kSizeCount; ++s) {
        std::vector<double> all_copies;
        for (const auto& samples : g_memcpy_samples[s]) all_copies.insert(all_copies.end(), samples.begin(), samples.end());
        const double copy = Median(all_copies);
        std::printf("\n%d x %d, memcpy of %zu bytes: %.3f ms, %.1f GB/s (median of all reference copies)\n",
                    kSizes[s].width, kSizes[s].height, PicturesFor(s).from.size(), copy * 1e3,
                    copy > 0.0 ? static_cast<double>(PicturesFor(s).from.size()) / copy * 1e-9 : 0.0);
        PrintWriteProbe(s);
        std::printf("  %-22s %10s %10s %8s\n", "transition", "ms/frame", "memcpy ms", "ratio");
        std::vector<double> ratios;
        double worst = 0.0;
        const char* worst_name = "";
        for (int t = 0; t < NPI_TRANSITION_COUNT; ++t) {
            const double frame = Median(g_frame_samples[s][t]);
            const double reference = Median(g_memcpy_samples[s][t]);
            const double ratio = reference > 0.0 ? frame / reference : 0.0;
            ratios.push_back(ratio);
            if (ratio > worst) { worst = ratio; worst_name = RoutineName(t); }
            std::printf("  %-22s %10.3f %10.3f %8.2f\n", RoutineName(t), frame * 1e3, reference * 1e3, ratio);
        }
        std::printf("  worst %.2f (%s), median %.2f\n", worst, worst_name, Median(ratios));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Our own options, taken out before Google Benchmark reads the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) g_rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--memcpy_calls=", 15) == 0) g_memcpy_calls = std::max(1, std::atoi(argv[i] + 15));
        else if (std::strcmp(argv[i], "--plain") == 0) g_plain = true;
        else if (std::strcmp(argv[i], "--rgba") == 0) g_rgba = true;
        else rest.push_back(argv[i]);
    }
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return g_failed ? 1 : 0;
}
