/*
 * Finds the last-level cache size on first use and keeps it. One of three AskTheSystem bodies is
 * compiled in, for Windows, Linux or neither, and each returns 0 for no answer. Read turns that 0
 * into the default, so callers of LastLevelCacheBytes never see 0.
 */
#include "engine/executors/fast/last_level_cache.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdlib>
#elif defined(__linux__)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace morvex {

namespace {

#if defined(_WIN32)

using CacheQuery = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP, PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD);

std::uint64_t AskTheSystem()
{
    // Looked up rather than imported, so that the DLL still loads on
    // systems older than the call (they take the default).
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return 0;
    const auto query = reinterpret_cast<CacheQuery>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetLogicalProcessorInformationEx")));
    if (query == nullptr) return 0;
    DWORD length = 0;
    // With no buffer this call fails but stores the needed byte count in length, which the
    // allocation and the second call then use.
    query(RelationCache, nullptr, &length);
    if (length == 0) return 0;
    auto* records = static_cast<unsigned char*>(std::malloc(length));
    if (records == nullptr) return 0;
    std::uint64_t largest = 0;
    if (query(RelationCache, reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(records), &length)) {
        for (DWORD at = 0; at < length;) {
            const auto* record = reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(records + at);
            // Records vary in length, so each one's Size leads to the next; a zero would loop here
            // forever.
            if (record->Size == 0) break;
            // A maximum, not a sum: two separate 32 MiB caches give 32 MiB.
            if (record->Relationship == RelationCache && record->Cache.Type != CacheInstruction &&
                record->Cache.CacheSize > largest)
                largest = record->Cache.CacheSize;
            at += record->Size;
        }
    }
    std::free(records);
    return largest;
}

#elif defined(__linux__)

// The first line of a sysfs file, at most `size` - 1 bytes; false if absent.
bool ReadLine(const char* path, char* line, int size)
{
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    const bool read = std::fgets(line, size, file) != nullptr;
    std::fclose(file);
    return read;
}

// "32768K" and the like: a number and an optional K, M or G.
std::uint64_t ParseSize(const char* text)
{
    std::uint64_t value = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c) value = value * 10 + static_cast<std::uint64_t>(*c - '0');
    // No digit at all gives 0, which Read takes as no answer.
    if (c == text) return 0;
    switch (*c) {
    // For 32768K this is 32768 << 10 = 33554432 bytes, or 32 MiB.
    case 'K': return value << 10;
    case 'M': return value << 20;
    case 'G': return value << 30;
    default: return value;
    }
}

std::uint64_t AskTheSystem()
{
    std::uint64_t size = 0;
    long best_level = 0;
    for (int index = 0; index < 16; ++index) {
        char path[96], line[32];
        const int length = std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/", index);
        // Writes each name over the previous one, after the directory prefix, and refills line, so
        // the level must be parsed before the type is read.
        auto read = [&](const char* name) {
            std::snprintf(path + length, sizeof path - static_cast<std::size_t>(length), "%s", name);
            return ReadLine(path, line, sizeof line);
        };
        if (!read("level")) break;
        const long level = std::strtol(line, nullptr, 10);
        if (!read("type") || std::strncmp(line, "Instruction", 11) == 0) continue;
        // At an equal level the later index wins; if its size cannot be read, the earlier find
        // stays.
        if (level >= best_level && read("size")) {
            best_level = level;
            size = ParseSize(line);
        }
    }
    return size;
}

#else

constexpr std::uint64_t AskTheSystem() { return 0; }

#endif

std::uint64_t Read()
{
    const std::uint64_t reported = AskTheSystem();
    return reported != 0 ? reported : kDefaultLastLevelCacheBytes;
}

}  // namespace

std::uint64_t LastLevelCacheBytes()
{
    // The first call runs the query; threads arriving meanwhile wait for its result.
    static const std::uint64_t bytes = Read();
    return bytes;
}

}  // namespace morvex
