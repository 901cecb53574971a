// Loading morvex.dll as a host does: LoadLibrary by path, the exports by
// name with GetProcAddress.
#ifndef MORVEX_TESTS_WINE_PLUGIN_DLL_H
#define MORVEX_TESTS_WINE_PLUGIN_DLL_H

#include <windows.h>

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

}  // namespace morvex_test

#endif
