// Frame time of every transition, measured against the physical limit of a
// frame: one copy of DibSize bytes, made the two ways a frame can be
// stored, with memcpy and with streaming stores; the faster of the two is
// the limit each transition is set against.
//
// For each picture size, both pictures 24-bit bottom-up, every transition
// paints frames a = 0 ... 30 of b = 31 through the exported functions, as a
// host does, each frame timed on its own; the reference copies the frame's
// size into a third buffer from copies of the two pictures, alternating
// call by call, so it touches as much memory as a frame does. The table at
// the end gives the median per frame, the median copies and the ratio to
// the faster copy; and, per size, the first frame of a new size against
// the frames after it.
//
//   scripts/bench.sh                    as the plug-in paints
//   scripts/bench.sh --rgba             4-byte RGBA pictures through the engine's
//                                       entry (PaintPixels), against copies of
//                                       the 4-byte frame
//   scripts/bench.sh --plain            the plain executor alone, for comparison
//   scripts/bench.sh --writers=sse2     one writer set of the engine forced
//                                       (plain, sse2, avx2), stored by the rule
//   scripts/bench.sh --stores=streaming every frame's stores forced (ordinary,
//                                       streaming), with the chosen writers or
//                                       those of --writers
//   scripts/bench.sh --rounds=5         more frames per transition
//   scripts/bench.sh --size=1280x720    one other size instead of the two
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
#include "engine/catalogue/transition_list.h"
#include "engine/engine.h"
#include "engine/executors/fast/last_level_cache.h"
#include "engine/executors/fast/row_stores.h"
#include "engine/executors/fast/write_rule.h"
#include "engine/testing/forced_writing.h"
#include "morvex/npi.h"
#include "plugin/paint_frame.h"

namespace {

struct Size {
    std::int32_t width;
    std::int32_t height;
};
// The sizes timed: these two, or the one of --size=WxH.
Size kSizes[] = {{1920, 1080}, {3840, 2160}};
int g_size_count = 2;
constexpr int kSizeCount = 2;

const char* RoutineName(int transition) { return morvex::kTransitionList[transition].routine; }

constexpr std::uint32_t kFrames = 31;
int g_rounds = 3;        // passes over the 31 frames per transition
int g_copy_calls = 9;    // reference copies of each kind before each pass over the frames
bool g_rgba = false;     // 4-byte RGBA pictures through PaintPixels instead of the exports
bool g_forced = false;   // painted in this process with g_writing instead of as the plug-in paints
morvex::ForcedWriting g_writing;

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

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The two ways of copying the frame's bytes: memcpy, and streaming stores
// (the engine's own streaming copy, whole aligned lines streamed) where the
// processor has them.
enum CopyKind { kMemcpy, kStreamingCopy, kCopyKinds };
constexpr const char* kCopyNames[kCopyKinds] = {"memcpy", "streaming copy"};
#if defined(MORVEX_X86_STORES)
constexpr bool kHasStreamingCopy = true;
#else
constexpr bool kHasStreamingCopy = false;
#endif

// Samples, in seconds, gathered for the final table: per size and
// transition the frames and the reference copies taken beside them.
std::vector<double> g_frame_samples[kSizeCount][NPI_TRANSITION_COUNT];
std::vector<double> g_copy_samples[kSizeCount][NPI_TRANSITION_COUNT][kCopyKinds];
bool g_failed = false;

// Per size, the first frame of a size one column wider, painted once the
// frames above are done, and the frames of the same sequence after it; and
// beside it, as a control, the first memcpy of the frame's bytes between
// new buffers of that size and the copies after it.
struct FirstFrame {
    bool measured = false;
    double first = 0.0;
    std::vector<double> later;
    void Add(double seconds)
    {
        if (!measured)
            first = seconds;
        else
            later.push_back(seconds);
        measured = true;
    }
    double Ratio() const { return later.empty() ? 0.0 : first / Median(later); }
};
FirstFrame g_first_frames[kSizeCount];
FirstFrame g_first_copies[kSizeCount];
bool g_painted[kSizeCount];  // whether any transition was timed at the size

// The reference: the frame's size (DibSize, or the 4-byte rows) into a third buffer, the source alternating
// call by call between copies of the two pictures.
struct Reference {
    std::vector<std::uint8_t> source[2], target;
    std::uint64_t calls = 0;

    double TimeOneCopy(CopyKind kind)
    {
        const std::uint8_t* src = source[calls++ & 1].data();
        const auto start = Clock::now();
        if (kind == kMemcpy) {
            std::memcpy(target.data(), src, target.size());
        } else {
#if defined(MORVEX_X86_STORES)
            morvex::Sse2Stores::Copy(target.data(), src, target.size(), morvex::StoreKind::kStreaming, false, nullptr);
            morvex::Sse2Stores::Fence();
#endif
        }
        benchmark::ClobberMemory();
        return Seconds(start);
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

// A DIB frame painted in this process with the forced writing.
int PaintForced(int transition, std::uint8_t* frame, const Pictures& p, std::uint32_t a)
{
    const morvex::TransitionEntry& entry = morvex::kTransitionCatalogue[transition];
    morvex::FramePictures pictures;
    if (!morvex::PrepareFrame(entry, frame, p.from.data(), p.to.data(), &pictures)) return NPI_FAILED;
    morvex::PaintTransitionWith(g_writing, entry, pictures, a, kFrames);
    return NPI_OK;
}

int PaintRgba(int transition, std::uint8_t* frame, const Pictures& p, std::uint32_t a, Size size)
{
    const morvex::PictureLayout layout = RgbaLayout(size);
    if (!g_forced)
        return morvex::PaintPixels(transition, {p.from.data(), layout}, {p.to.data(), layout}, {frame, layout}, a,
                                   kFrames)
                   ? NPI_OK
                   : NPI_FAILED;
    morvex::PaintTransitionWith(g_writing, morvex::kTransitionCatalogue[transition],
                                {{frame, layout}, {p.from.data(), layout}, {p.to.data(), layout}}, a, kFrames);
    return NPI_OK;
}

// Frames a = 0 ... 30 of 31, each timed alone. Before every pass over the
// 31 frames the reference copies are timed too, alternately, so that all
// see the machine in the same state (other work on a shared cache or
// memory bus shows in each).
void BM_Frame(benchmark::State& state, int size_index, int transition)
{
    const Pictures& p = PicturesFor(size_index);
    Reference& reference = ReferenceFor(size_index);
    g_painted[size_index] = true;
    const NpiHandle handle = g_rgba ? 0 : npiInitialize(p.from.data(), p.to.data(), transition);
    if (!g_rgba && handle == 0) {
        state.SkipWithError("npiInitialize failed");
        g_failed = true;
        return;
    }
    std::vector<std::uint8_t> frame(g_rgba ? p.from.size() : static_cast<std::size_t>(npiGetFrame(handle, 0, 0, nullptr)),
                                    0x55);
    auto paint = [&](std::uint32_t a) {
        if (g_rgba) return PaintRgba(transition, frame.data(), p, a, kSizes[size_index]);
        if (g_forced) return PaintForced(transition, frame.data(), p, a);
        return npiGetFrame(handle, a, kFrames, frame.data());
    };
    std::uint32_t a = 0;
    for (auto _ : state) {
        if (a == 0) {
            // Untimed copies and frames each bring their buffers in.
            for (int kind = 0; kind < kCopyKinds; ++kind) reference.TimeOneCopy(static_cast<CopyKind>(kind));
            for (int i = 0; i < g_copy_calls; ++i)
                for (int kind = 0; kind < (kHasStreamingCopy ? kCopyKinds : 1); ++kind)
                    g_copy_samples[size_index][transition][kind].push_back(
                        reference.TimeOneCopy(static_cast<CopyKind>(kind)));
            paint(kFrames / 2);
            paint(kFrames / 2 + 1);
        }
        const auto start = Clock::now();
        const int result = paint(a);
        benchmark::ClobberMemory();
        const double seconds = Seconds(start);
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

// The first frame of a size this process has not painted (one column wider
// than a size timed), through the same entry as the frames above, against
// the 30 frames of its sequence after it. Measured after the frames above,
// so that the processor is at its working pace: the first frames a process
// paints are slower whatever it paints, a plain copy too. The engine keeps
// nothing per size, so the first frame is meant to cost what the others do.
void MeasureFirstFrames()
{
    for (int s = 0; s < g_size_count; ++s) {
        if (!g_painted[s]) continue;
        const Size size{kSizes[s].width + 1, kSizes[s].height};
        {
            // The control: copies between new buffers of the size.
            const std::vector<std::uint8_t> sources[2] = {g_rgba ? MakeRgbaPixels(size, 5) : MakePicture(size, 5),
                                                          g_rgba ? MakeRgbaPixels(size, 6) : MakePicture(size, 6)};
            std::vector<std::uint8_t> target(sources[0].size(), 0x55);
            for (std::uint32_t k = 0; k < kFrames; ++k) {
                const auto start = Clock::now();
                std::memcpy(target.data(), sources[k % 2].data(), target.size());
                benchmark::ClobberMemory();
                g_first_copies[s].Add(Seconds(start));
            }
        }
        Pictures p;
        p.from = g_rgba ? MakeRgbaPixels(size, 3) : MakePicture(size, 3);
        p.to = g_rgba ? MakeRgbaPixels(size, 4) : MakePicture(size, 4);
        const NpiHandle handle = g_rgba || g_forced ? 0 : npiInitialize(p.from.data(), p.to.data(), 0);
        std::vector<std::uint8_t> frame(p.from.size(), 0x55);
        for (std::uint32_t a = 0; a < kFrames; ++a) {
            const auto start = Clock::now();
            if (g_rgba)
                PaintRgba(0, frame.data(), p, a, size);
            else if (g_forced)
                PaintForced(0, frame.data(), p, a);
            else
                npiGetFrame(handle, a, kFrames, frame.data());
            benchmark::ClobberMemory();
            g_first_frames[s].Add(Seconds(start));
        }
        if (handle != 0) npiCloseHandle(handle);
    }
}

void RegisterAll()
{
    for (int s = 0; s < g_size_count; ++s) {
        const std::string size = std::to_string(kSizes[s].width) + "x" + std::to_string(kSizes[s].height);
        for (int t = 0; t < NPI_TRANSITION_COUNT; ++t) {
            benchmark::RegisterBenchmark((std::string(RoutineName(t)) + "/" + size).c_str(), BM_Frame, s, t)
                ->Iterations(static_cast<benchmark::IterationCount>(kFrames) * g_rounds)
                ->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
}

// How the frames of this size were written: the writers and the stores the
// rule gives them (write_rule.h), from the cache size the engine read.
void PrintWriting(int size_index)
{
    const std::uint64_t cache = morvex::LastLevelCacheBytes();
    const std::size_t pixel = g_rgba ? 4 : 3;
    morvex::FastFrame frame;
    morvex::PictureLayout layout;
    layout.width = kSizes[size_index].width;
    layout.height = kSizes[size_index].height;
    layout.stride = static_cast<std::int64_t>((pixel * static_cast<std::size_t>(layout.width) + 3) & ~std::size_t{3});
    frame.canvas.layout = frame.from.layout = frame.to.layout = layout;
    const morvex::WriterSet& chosen = morvex::ChosenWriters();
    morvex::ApplyWriteRule(&frame, chosen.streaming_stores, cache);
    auto name = [](morvex::StoreKind stores) { return stores == morvex::StoreKind::kStreaming ? "streaming" : "ordinary"; };
    std::printf("  frames touch %.1f MB (canvas and both pictures), the last-level cache is %.1f MiB: %s; the %s "
                "writers store spans %s, blends %s\n",
                static_cast<double>(morvex::FrameBytes(frame)) * 1e-6, static_cast<double>(cache) / (1 << 20),
                frame.from_memory ? "from memory" : "in the cache", morvex::InstructionSetName(chosen.set),
                name(frame.span_stores), name(frame.blend_stores));
    if (g_forced) std::printf("  painted in this process, forced: %s\n", morvex::WritingName(g_writing).c_str());
}

void PrintFirstFrame(int size_index)
{
    const FirstFrame& f = g_first_frames[size_index];
    if (!f.measured || f.later.empty()) return;
    std::printf("  first frame of a new size (%d x %d, %s) %.3f ms, the %zu after it %.3f ms (median): %.2f x; "
                "the first memcpy between new buffers of the size: %.2f x the copies after it\n",
                kSizes[size_index].width + 1, kSizes[size_index].height, RoutineName(0), f.first * 1e3,
                f.later.size(), Median(f.later) * 1e3, f.Ratio(), g_first_copies[size_index].Ratio());
}

void PrintTable()
{
    const char* path = g_rgba ? "4-byte RGBA through PaintPixels" : g_forced ? "DIB frames, writing forced" : "as the plug-in paints";
    std::printf("\nmorvex frame time / the faster copy of the frame (%s; medians; %d x 31 frames per row)\n", path,
                g_rounds);
    morvex_bench::PrintMachineRecord(stdout);
    for (int s = 0; s < kSizeCount; ++s) {
        if (!g_painted[s]) continue;
        std::vector<double> all[kCopyKinds];
        for (const auto& samples : g_copy_samples[s])
            for (int kind = 0; kind < kCopyKinds; ++kind)
                all[kind].insert(all[kind].end(), samples[kind].begin(), samples[kind].end());
        const std::size_t bytes = PicturesFor(s).from.size();
        std::printf("\n%d x %d, copies of %zu bytes (medians of all reference copies):", kSizes[s].width,
                    kSizes[s].height, bytes);
        for (int kind = 0; kind < (kHasStreamingCopy ? kCopyKinds : 1); ++kind) {
            const double copy = Median(all[kind]);
            std::printf(" %s %.3f ms, %.1f GB/s;", kCopyNames[kind], copy * 1e3,
                        copy > 0.0 ? static_cast<double>(bytes) / copy * 1e-9 : 0.0);
        }
        std::printf("\n");
        PrintWriting(s);
        std::printf("  %-22s %10s %10s %10s %8s\n", "transition", "ms/frame", "memcpy ms", "stream ms", "ratio");
        std::vector<double> ratios;
        double worst = 0.0;
        const char* worst_name = "";
        for (int t = 0; t < NPI_TRANSITION_COUNT; ++t) {
            const double frame = Median(g_frame_samples[s][t]);
            const double copy = Median(g_copy_samples[s][t][kMemcpy]);
            const double stream = kHasStreamingCopy ? Median(g_copy_samples[s][t][kStreamingCopy]) : copy;
            const double limit = std::min(copy, stream);
            const double ratio = limit > 0.0 ? frame / limit : 0.0;
            ratios.push_back(ratio);
            if (ratio > worst) { worst = ratio; worst_name = RoutineName(t); }
            std::printf("  %-22s %10.3f %10.3f %10.3f %8.2f\n", RoutineName(t), frame * 1e3, copy * 1e3, stream * 1e3,
                        ratio);
        }
        std::printf("  worst %.2f (%s), median %.2f\n", worst, worst_name, Median(ratios));
        PrintFirstFrame(s);
    }
}

// --writers=NAME: the first writer set of the build with that instruction
// set's name; false for one the build or the processor lacks.
bool ForceWriters(const char* name)
{
    for (int i = 0; i < morvex::kWriterSetCount; ++i) {
        const morvex::WriterSet& set = morvex::kWriterSets[i];
        if (std::strcmp(morvex::InstructionSetName(set.set), name) == 0 && morvex::ProcessorHas(set.set)) {
            g_writing.writers = &set;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Our own options, taken out before Google Benchmark reads the rest.
    std::vector<char*> rest;
    g_writing.writers = &morvex::ChosenWriters();
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--rounds=", 9) == 0) {
            g_rounds = std::max(1, std::atoi(arg + 9));
        } else if (std::strncmp(arg, "--copy_calls=", 13) == 0) {
            g_copy_calls = std::max(1, std::atoi(arg + 13));
        } else if (std::strcmp(arg, "--plain") == 0) {
            g_forced = true;
            g_writing = morvex::kPlainWriting;
        } else if (std::strcmp(arg, "--rgba") == 0) {
            g_rgba = true;
        } else if (std::strncmp(arg, "--size=", 7) == 0) {
            Size size{};
            if (std::sscanf(arg + 7, "%dx%d", &size.width, &size.height) != 2 || size.width < 1 || size.height < 1) {
                std::fprintf(stderr, "morvex-bench: --size=WxH, not '%s'\n", arg + 7);
                return 2;
            }
            kSizes[0] = size;
            g_size_count = 1;
        } else if (std::strncmp(arg, "--writers=", 10) == 0) {
            g_forced = true;
            if (!ForceWriters(arg + 10)) {
                std::fprintf(stderr, "morvex-bench: no writers '%s' that this build and processor have\n", arg + 10);
                return 2;
            }
        } else if (std::strcmp(arg, "--stores=ordinary") == 0 || std::strcmp(arg, "--stores=streaming") == 0) {
            g_forced = true;
            g_writing.stores = arg[9] == 'o' ? morvex::ForcedWriting::kOrdinary : morvex::ForcedWriting::kStreaming;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MeasureFirstFrames();
    PrintTable();
    return g_failed ? 1 : 0;
}
