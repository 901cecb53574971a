/*
 * Writes three lines to the given stream: processor, logical processor count and load; cache sizes
 * from sysconf; cache sizes from sysfs. Everything is read anew on each call and no state is kept.
 * A source that cannot be opened leaves a placeholder or a gap in the text and does not stop the
 * report.
 */
#include "bench/machine_record.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace morvex_bench {

namespace {

// Gives an empty string when the file is missing or empty, which the sysfs loop relies on to stop.
std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string CpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    }
    return "unknown";
}

// sysconf returns 0 or -1 for a size it does not know, shown as "?"; 32768 becomes "32K".
std::string KiB(long bytes) { return bytes > 0 ? std::to_string(bytes / 1024) + "K" : "?"; }

}  // namespace

void PrintMachineRecord(std::FILE* out)
{
    std::fprintf(out, "machine: %s, %u logical processors, load average %s\n", CpuModel().c_str(),
                 std::thread::hardware_concurrency(), FirstLine("/proc/loadavg").c_str());
    std::fprintf(out, "caches as the processor reports them (C library): L1d %s, L2 %s, L3 %s\n",
                 KiB(sysconf(_SC_LEVEL1_DCACHE_SIZE)).c_str(), KiB(sysconf(_SC_LEVEL2_CACHE_SIZE)).c_str(),
                 KiB(sysconf(_SC_LEVEL3_CACHE_SIZE)).c_str());
    std::fprintf(out, "caches as the system reports them (sysfs, cpu0):");
    // The cache directories are numbered from index0, so the first one without a level ends the
    // list.
    for (int i = 0;; ++i) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        const std::string level = FirstLine(dir + "level");
        if (level.empty()) break;
        std::fprintf(out, " L%s %s %s (cpus %s);", level.c_str(), FirstLine(dir + "type").c_str(),
                     FirstLine(dir + "size").c_str(), FirstLine(dir + "shared_cpu_list").c_str());
    }
    std::fprintf(out, "\n");
}

}  // namespace morvex_bench
