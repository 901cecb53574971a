// Loading morvex.dll as a host does: LoadLibrary by path, the exports by
// name with GetProcAddress.
#ifndef MORVEX_TESTS_WINE_PLUGIN_DLL_H
#define MORVEX_TESTS_WINE_PLUGIN_DLL_H

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "support/npi_api.h"

namespace morvex_test {

template <typename Fn>
Fn ResolveExport(HMODULE module, const char* name)
{
    Fn fn = nullptr;
    const FARPROC symbol = GetProcAddress(module, name);
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

// The three handle calls; false when one is missing.
inline bool ResolveHandleCalls(HMODULE module, NpiApi* api)
{
    api->initialize = ResolveExport<npiInitializeFn>(module, "npiInitialize");
    api->get_frame = ResolveExport<npiGetFrameFn>(module, "npiGetFrame");
    api->close_handle = ResolveExport<npiCloseHandleFn>(module, "npiCloseHandle");
    return api->initialize != nullptr && api->get_frame != nullptr && api->close_handle != nullptr;
}

// A test host's start: `program DLL` on the command line, the DLL loaded
// by that path and its handle calls resolved; null, after one line saying
// why, when any of that fails.
inline HMODULE LoadPluginFromArguments(int argc, char** argv, const char* program, NpiApi* api)
{
    if (argc != 2) {
        std::printf("usage: %s DLL\n", program);
        return nullptr;
    }
    const HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("FAILED: cannot load %s (error %lu)\n", argv[1], GetLastError());
        return nullptr;
    }
    if (!ResolveHandleCalls(module, api)) {
        std::printf("FAILED: %s lacks an export\n", argv[1]);
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

}  // namespace morvex_test

#endif
