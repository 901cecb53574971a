#include "tools/render/memory_plan.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace morvex::render {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// What the program holds before it paints anything: code, libvips,
// FreeType, fontconfig's configuration.
constexpr double kBaseBytes = 48 * kMiB;

// Reading: the encoded file, libvips's decoded copy and the packed
// picture of the larger input, and the copies fitting makes.
double ReadingBytes(const RunShape& s)
{
    const double frame = static_cast<double>(s.width) * s.height * 3;
    const double input = static_cast<double>(s.input_pixels) * 3;
    return kBaseBytes + 3.2 * input + 2 * frame;
}

double PaintingBytes(const RunShape& s, unsigned jobs)
{
    const double pixels = static_cast<double>(s.width) * s.height;
    const double frame = pixels * 3;  // one packed frame, near enough
    const double j = std::max(1u, jobs);
    // Painting. Fixed: both pictures, the sheet and two spare frames.
    double painting = kBaseBytes + 4 * frame;
    // Per job: two frame buffers, the plug-in's copies of both pictures
    // (a handle per transition in flight), the encoders.
    double per_job = 2 * frame + 2 * frame;
    switch (s.animation) {
    case AnimationFormat::kWebp:
        // The encoder's canvases and candidate frames (4 bytes a pixel)
        // and the growing file.
        per_job += pixels * 4 * (s.lossy ? 4.0 : 6.0);
        break;
    case AnimationFormat::kGif:
        // Every frame kept as RGB until the end, then the encoder's
        // copies of one frame.
        per_job += (s.frames + 2) * frame + pixels * 12;
        break;
    case AnimationFormat::kNone: break;
    }
    if (s.frame_format == FrameFormat::kJpeg) per_job += 2 * frame;
    if (s.sheet) per_job += 2 * frame;  // a thumbnail's copy and the library's buffers
    return painting + j * per_job;
}

}  // namespace

std::uint64_t EstimatePeak(const RunShape& s, unsigned jobs)
{
    return static_cast<std::uint64_t>(std::max(ReadingBytes(s), PaintingBytes(s, jobs)));
}

MemoryPlan PlanMemory(const RunShape& shape, unsigned wanted, std::uint64_t budget)
{
    MemoryPlan plan;
    plan.budget = budget;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t work = static_cast<std::uint64_t>(shape.transitions) * shape.frames;
    unsigned most = wanted != 0 ? wanted : cores;
    most = static_cast<unsigned>(std::min<std::uint64_t>(most, std::max<std::uint64_t>(1, work)));
    plan.reading = static_cast<std::uint64_t>(ReadingBytes(shape));
    plan.per_job = static_cast<std::uint64_t>(PaintingBytes(shape, 2) - PaintingBytes(shape, 1));
    for (unsigned j = most; j >= 1; --j) {
        if (EstimatePeak(shape, j) <= budget) {
            plan.jobs = j;
            break;
        }
    }
    plan.peak = EstimatePeak(shape, std::max(1u, plan.jobs));
    return plan;
}

std::uint64_t DefaultMemoryBudget()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024 / 2;
        meminfo.ignore(256, '\n');
    }
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 2;
    return std::uint64_t{2} << 30;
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
