/*
 * Sizes the default budget from /proc/meminfo, then from the physical page count, and settles on 2
 * GiB when neither can be read.
 */
#include "tools/render/common/memory_budget.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace morvex::render {

std::uint64_t DefaultMemoryBudget()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024 / 2;
        // Skips the rest of the line, the "kB" unit, so the next read starts at a key.
        meminfo.ignore(256, '\n');
    }
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 2;
    return std::uint64_t{2} << 30;
}

}  // namespace morvex::render
