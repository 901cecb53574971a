// The cause of each refusal in the thread's last error, through the DLL as
// a host loads it; on 32-bit also a refusal for want of address space.
//
// usage: refusal_host MORVEX_DLL
#include <windows.h>

#include <cstdio>

#include "support/refusal_cases.h"
#include "wine/plugin_dll.h"

namespace {

std::int64_t WindowsCode(morvex_test::Cause cause)
{
    switch (cause) {
    case morvex_test::Cause::kBadArgument: return ERROR_INVALID_PARAMETER;
    case morvex_test::Cause::kUnsupportedPicture: return ERROR_NOT_SUPPORTED;
    case morvex_test::Cause::kPictureTooLarge: return ERROR_ARITHMETIC_OVERFLOW;
    case morvex_test::Cause::kNoMemory: return ERROR_NOT_ENOUGH_MEMORY;
    case morvex_test::Cause::kNoHandle: return ERROR_INVALID_HANDLE;
    case morvex_test::Cause::kNone: break;
    }
    return -1;
}

#if defined(__i386__)
// A 32-bit process cannot hold two more copies of a picture of 512 MiB
// (its 2 GiB of address space are too fragmented for that): the host's
// block is committed but never touched, and the plug-in's copies are
// refused before a byte is copied.
bool NoMemoryRefused(const morvex_test::RefusalApi& api)
{
    const std::uint32_t size_image = 0x20000000u;
    void* block = VirtualAlloc(nullptr, 40 + size_image, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) {
        std::printf("FAILED: no 512 MiB block for the host\n");
        return false;
    }
    const auto header = morvex_test::RefusalHost::Header(40, 4, 4, 1, size_image);
    std::memcpy(block, header.data(), header.size());
    SetLastError(0x4D56);
    const NpiHandle handle = api.initialize(block, block, 0);
    const DWORD left = GetLastError();
    api.close_handle(handle);
    VirtualFree(block, 0, MEM_RELEASE);
    if (handle != 0 || left != ERROR_NOT_ENOUGH_MEMORY) {
        std::printf("FAILED: 512 MiB pictures: handle %s, last error %lu\n", handle != 0 ? "made" : "refused", left);
        return false;
    }
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    morvex_test::NpiApi calls;
    const HMODULE module = morvex_test::LoadPluginFromArguments(argc, argv, "refusal_host", &calls);
    if (module == nullptr) return 1;
    const morvex_test::RefusalApi api{
        morvex_test::ResolveExport<npiGetTransitionInfoFn>(module, "npiGetTransitionInfo"),
        calls.initialize,
        calls.get_frame,
        calls.close_handle,
        [](std::int64_t value) { SetLastError(static_cast<DWORD>(value)); },
        [] { return static_cast<std::int64_t>(GetLastError()); },
        WindowsCode};
    int failures = 0;
    for (const std::string& failure : morvex_test::RunRefusalCases(api)) {
        std::printf("FAILED: %s\n", failure.c_str());
        ++failures;
    }
#if defined(__i386__)
    if (!NoMemoryRefused(api)) ++failures;
#endif
    FreeLibrary(module);
    std::printf("refusal_host: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
