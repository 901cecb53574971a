// Frames far larger than the caches.
//
// Such a frame comes from memory and goes to memory, which changes what is
// cheapest (docs/performance.md has the measurements):
//  - Rows of many short runs alternating between the two pictures are
//    blended from both whole rows instead (rectangles_writer.cpp): the runs
//    starve the hardware prefetchers, two whole sequential rows do not.
//  - Blended rows are written with streaming (non-temporal) stores of whole
//    aligned 16-byte blocks: with ordinary stores the processor first reads
//    every destination line it does not hold (read for ownership), three
//    memory transfers per byte instead of two. Copies of runs stay with
//    memcpy, whose long copies already avoid that read; streaming the runs
//    measured slower.
//
// Frames up to kLargeFrameBytes keep the runs and ordinary stores: canvas
// and pictures can then stay in the last-level cache, where short runs cost
// little and the host reads the frame back soonest (streaming a 1920 x 1080
// frame measured much slower).
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_LARGE_FRAME_H
#define MORVEX_ENGINE_EXECUTORS_FAST_LARGE_FRAME_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/pictures/picture_layout.h"

namespace morvex {

// A canvas larger than this (16 MiB: canvas and two pictures are then over
// 48 MiB, beyond the last-level cache of current processors) is a large
// frame.
constexpr std::uint64_t kLargeFrameBytes = std::uint64_t{16} << 20;

// Whether a canvas of these rows is a large frame.
inline bool LargeFrame(const PictureLayout& canvas)
{
    return static_cast<std::uint64_t>(canvas.stride) * static_cast<std::uint64_t>(canvas.height) > kLargeFrameBytes;
}

// Orders the streaming stores before everything stored after it, so that
// the frame is complete for whoever reads it next.
inline void StreamFence()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace morvex

#endif
