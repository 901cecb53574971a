// A Windows host that loads morvex.dll for each use and unloads it again,
// as viewers that load a plug-in per picture or per folder do: each cycle
// loads it, paints a frame, leaves one handle open, and frees it. After a
// few warm-up cycles (the loader's and the runtime's own first-time
// allocations), the process's committed private memory must grow by less
// than the bound over all the cycles that follow.
//
//   load_unload_host.exe DLL [CYCLES]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/test_pictures.h"
#include "tests/wine/plugin_dll.h"

namespace {

constexpr int kWarmUpCycles = 20;
constexpr SIZE_T kLargestGrowth = 256 * 1024;

// Committed private memory of the whole process, region by region.
SIZE_T CommittedPrivateBytes()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;  // the top of the address space
        address = next;
    }
    return total;
}

bool UseOnce(const char* path, const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to)
{
    const HMODULE module = LoadLibraryA(path);
    if (module == nullptr) return false;
    morvex_test::NpiApi api;
    bool ok = morvex_test::ResolveHandleCalls(module, &api);
    if (ok) {
        std::vector<std::uint8_t> frame(from.size());
        const NpiHandle closed = api.initialize(from.data(), to.data(), 13);
        ok = closed != 0 && api.get_frame(closed, 5, 9, frame.data()) == NPI_OK;
        api.close_handle(closed);
        // Left open: the unload must free it.
        ok = ok && api.initialize(from.data(), to.data(), 4) != 0;
    }
    return FreeLibrary(module) != 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::printf("usage: load_unload_host DLL [CYCLES]\n");
        return 2;
    }
    const int cycles = argc == 3 ? std::atoi(argv[2]) : 500;
    const std::vector<std::uint8_t> from = morvex_test::MakePicture(morvex_test::Plain24(64, 48, false, 81));
    const std::vector<std::uint8_t> to = morvex_test::MakePicture(morvex_test::Plain24(64, 48, true, 82));
    for (int i = 0; i < kWarmUpCycles; ++i)
        if (!UseOnce(argv[1], from, to)) {
            std::printf("FAILED: cannot load and use %s (error %lu)\n", argv[1], GetLastError());
            return 1;
        }
    const SIZE_T before = CommittedPrivateBytes();
    for (int i = 0; i < cycles; ++i)
        if (!UseOnce(argv[1], from, to)) {
            std::printf("FAILED: cycle %d could not load and use %s\n", i, argv[1]);
            return 1;
        }
    const SIZE_T after = CommittedPrivateBytes();
    const long long growth = static_cast<long long>(after) - static_cast<long long>(before);
    std::printf("load_unload_host: %d load/unload cycles, committed private memory %llu -> %llu bytes (%+lld)\n",
                cycles, static_cast<unsigned long long>(before), static_cast<unsigned long long>(after), growth);
    if (growth >= static_cast<long long>(kLargestGrowth)) {
        std::printf("FAILED: grew by %lld bytes, the bound is %llu\n", growth,
                    static_cast<unsigned long long>(kLargestGrowth));
        return 1;
    }
    return 0;
}
