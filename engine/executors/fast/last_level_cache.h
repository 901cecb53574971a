// The size of the last-level cache, as the operating system reports it:
// what decides whether a frame's rows can stay in the cache from one frame
// to the next (write_rule.h).
//
// The system's figure, never the processor's own (CPUID): on virtual
// machines the processor reports the host's caches, many times what the
// guest is given, while the system reports the guest's.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_LAST_LEVEL_CACHE_H
#define MORVEX_ENGINE_EXECUTORS_FAST_LAST_LEVEL_CACHE_H

#include <cstdint>

namespace morvex {

// Where the system does not say (no sysfs entry, no Windows answer, the
// browser): 32 MiB, so that a 1920 x 1080 frame and its two pictures
// (19 MB in 3-byte pixels, 25 MB in 4-byte ones) are written through the
// cache and a 3840 x 2160 one (75 or 100 MB) past it, which is how such
// frames are written fastest on a cache of that size (docs/performance.md).
constexpr std::uint64_t kDefaultLastLevelCacheBytes = std::uint64_t{32} << 20;

// The bytes of one last-level cache: on Linux the highest-level data or
// unified cache of cpu0 in sysfs, on Windows the largest cache
// GetLogicalProcessorInformationEx reports, else the default. Read once
// (the writer table asks when the library is loaded); the same answer
// every call.
std::uint64_t LastLevelCacheBytes();

}  // namespace morvex

#endif
