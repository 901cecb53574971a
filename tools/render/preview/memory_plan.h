// How much memory a run will take, worked out before it starts, and how
// many painting jobs fit a budget. The figures come from what the run
// holds at once: the two pictures, per job the frame buffers, the
// plug-in's copies of both pictures and the animation encoder's state, and
// while the inputs are read, the decoded pictures at their own size. Each
// coefficient was measured with /usr/bin/time -v (docs/render.md).
#ifndef MORVEX_RENDER_MEMORY_PLAN_H
#define MORVEX_RENDER_MEMORY_PLAN_H

#include <cstdint>

#include "morvex/npi.h"
#include "tools/render/common/memory_budget.h"
#include "tools/render/output/animation_format.h"
#include "tools/render/preview/render_pipeline.h"

namespace morvex::render {

struct RunShape {
    int width = 0, height = 0;        // the painted frames
    std::int64_t input_pixels = 0;    // the larger input picture, at its own size
    std::uint32_t frames = 24;        // b
    std::size_t transitions = NPI_TRANSITION_COUNT;
    AnimationFormat animation = AnimationFormat::kWebp;
    bool lossy = false;
    FrameFormat frame_format = FrameFormat::kNone;
};

struct MemoryPlan {
    unsigned jobs = 0;          // 0: not even one job fits the budget
    std::uint64_t peak = 0;     // estimated peak with `jobs` (with one job when none fits)
    std::uint64_t reading = 0;  // of which: while the inputs are read and fitted
    std::uint64_t per_job = 0;
    std::uint64_t budget = 0;
    bool memory_bound = false;  // fewer jobs than wanted, for the budget's sake
};

// Bytes the run needs with `jobs` painting jobs.
std::uint64_t EstimatePeak(const RunShape& shape, unsigned jobs);

// The most jobs, up to `wanted` (0: one per core), whose estimate fits
// `budget` bytes; never more jobs than transitions times frames.
MemoryPlan PlanMemory(const RunShape& shape, unsigned wanted, std::uint64_t budget);

// "1.4 GiB", "310 MiB".
std::string FormatBytes(std::uint64_t bytes);

}  // namespace morvex::render

#endif
