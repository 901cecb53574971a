#include "tools/render/preview/memory_plan.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

namespace morvex::render {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// What the program holds before it paints anything: code, libvips and its
// threads, FreeType and the font, fontconfig's configuration.
constexpr double kBaseBytes = 60 * kMiB;
// What a job holds whatever the frame size: its thread and the heap arena
// it touches; a lossless WebP encoder adds tables of its own.
constexpr double kJobBytes = 7 * kMiB;
constexpr double kLosslessWebpBytes = 40 * kMiB;
// Measured peaks vary with the pictures' content by a few per cent.
constexpr double kMargin = 1.1;

// Reading: the encoded file, libvips's decoded copy and the packed
// picture of the larger input, and the copies fitting makes.
double ReadingBytes(const RunShape& s)
{
    const double frame = static_cast<double>(s.width) * s.height * 3;
    const double input = static_cast<double>(s.input_pixels) * 3;
    return kBaseBytes + 3.6 * input + 2 * frame;
}

// Painting, in frames (3 bytes a pixel). Fixed: both pictures, the
// plug-in's copies for the transition being opened, spare frame buffers,
// the sheet and the heap the reading left. Per job: two frame buffers, the
// plug-in's copies of both pictures, and the encoder: libwebp's canvases
// and candidate frames (4 bytes a pixel each) and the growing file, or for
// GIF the frame in RGBA, the previous one, its indices and the quantiser's
// working copies (floating-point pixels: 16 bytes each), the frames
// streaming through.
double PaintingBytes(const RunShape& s, unsigned jobs)
{
    const double frame = static_cast<double>(s.width) * s.height * 3;
    double per_job = 6;
    double job_bytes = kJobBytes;
    switch (s.animation) {
    case AnimationFormat::kWebp:
        per_job += s.lossy ? 10 : 8;
        if (!s.lossy) job_bytes += kLosslessWebpBytes;
        break;
    case AnimationFormat::kGif: per_job += 16; break;
    case AnimationFormat::kNone: break;
    }
    if (s.frame_format == FrameFormat::kJpeg) per_job += 2;
    return kBaseBytes + 10 * frame + std::max(1u, jobs) * (job_bytes + per_job * frame);
}

}  // namespace

std::uint64_t EstimatePeak(const RunShape& s, unsigned jobs)
{
    return static_cast<std::uint64_t>(kMargin * std::max(ReadingBytes(s), PaintingBytes(s, jobs)));
}

MemoryPlan PlanMemory(const RunShape& shape, unsigned wanted, std::uint64_t budget)
{
    MemoryPlan plan;
    plan.budget = budget;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t work = static_cast<std::uint64_t>(shape.transitions) * shape.frames;
    unsigned most = wanted != 0 ? wanted : cores;
    most = static_cast<unsigned>(std::min<std::uint64_t>(most, std::max<std::uint64_t>(1, work)));
    plan.reading = static_cast<std::uint64_t>(kMargin * ReadingBytes(shape));
    plan.per_job = static_cast<std::uint64_t>(kMargin * (PaintingBytes(shape, 2) - PaintingBytes(shape, 1)));
    for (unsigned j = most; j >= 1; --j) {
        if (EstimatePeak(shape, j) <= budget) {
            plan.jobs = j;
            break;
        }
    }
    plan.memory_bound = plan.jobs < most;
    plan.peak = EstimatePeak(shape, std::max(1u, plan.jobs));
    return plan;
}

std::string FormatBytes(std::uint64_t bytes)
{
    char text[32];
    const double b = static_cast<double>(bytes);
    if (b >= 1024 * kMiB)
        std::snprintf(text, sizeof text, "%.1f GiB", b / (1024 * kMiB));
    else
        std::snprintf(text, sizeof text, "%.0f MiB", b / kMiB);
    return text;
}

}  // namespace morvex::render
