// What --pan-zoom costs a picture: making its moving copy (once per
// picture) and resampling one frame from it (once per picture per frame),
// at 1080p and 4K. Process CPU time, since libvips spreads the copy over
// its own threads.
//
//   build/native/morvex-pan-zoom-bench [Google Benchmark's options]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/packed_picture.h"

namespace {

using morvex::render::Motion;
using morvex::render::MotionFor;
using morvex::render::MotionSource;
using morvex::render::MotionSourceSize;
using morvex::render::PackedPicture;
using morvex::render::MovingPainter;

// A fitted picture of seeded noise, so that no row is like another.
PackedPicture FittedPicture(int width, int height)
{
    int source_width = 0, source_height = 0;
    MotionSourceSize(width, height, source_width, source_height);
    PackedPicture picture(source_width, source_height, true);
    std::uint32_t state = 12345;
    for (int y = 0; y < source_height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int i = 0; i < 3 * source_width; ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return picture;
}

void MovingCopy(benchmark::State& state)
{
    const PackedPicture picture = FittedPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        MotionSource source(picture);
        benchmark::DoNotOptimize(source.pixels());
    }
}

void Frame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const MotionSource source(FittedPicture(width, height));
    const Motion motion = MotionFor(1, 0, source.fitted_width(), source.fitted_height());
    PackedPicture frame(width, height, true);
    MovingPainter painter(width, height);
    // Through the whole motion, so that every zoom and sub-pixel phase is
    // in the mean.
    constexpr int kSteps = 97;
    int step = 0;
    for (auto _ : state) {
        painter.Paint(source, motion, (step + 0.5) / kSteps, frame);
        step = (step + 1) % kSteps;
        benchmark::DoNotOptimize(frame.data());
    }
}

}  // namespace

BENCHMARK(MovingCopy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Frame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
