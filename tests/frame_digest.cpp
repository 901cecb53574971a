// Prints one digest per transition over many frames of several picture
// pairs, painted through the exports. Built natively and as a Windows
// program over the DLL: the two outputs (run under wine for the DLL) must be
// identical, with the fast path and with MORVEX_PLAIN_PATH=1 alike.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "morvex/npi.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The three exports used, taken from the DLL at run time on Windows (its
// export names are undecorated), linked directly elsewhere.
struct Exports {
    npiInitializeFn initialize = nullptr;
    npiGetFrameFn get_frame = nullptr;
    npiCloseHandleFn close_handle = nullptr;
};

bool LoadExports(Exports* e)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA("morvex.dll");
    if (module == nullptr) return false;
    auto resolve = [module](const char* name, auto* fn) {
        const FARPROC symbol = GetProcAddress(module, name);
        static_assert(sizeof symbol == sizeof *fn, "function pointer size");
        std::memcpy(fn, &symbol, sizeof *fn);
    };
    resolve("npiInitialize", &e->initialize);
    resolve("npiGetFrame", &e->get_frame);
    resolve("npiCloseHandle", &e->close_handle);
#else
    e->initialize = npiInitialize;
    e->get_frame = npiGetFrame;
    e->close_handle = npiCloseHandle;
#endif
    return e->initialize != nullptr && e->get_frame != nullptr && e->close_handle != nullptr;
}

std::vector<std::uint8_t> Picture(std::int32_t w, std::int32_t h, bool top_down, std::uint32_t clr, std::uint32_t seed)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> b(40 + 4 * clr + stride * static_cast<std::uint32_t>(h));
    std::uint32_t state = seed;
    for (auto& cell : b) {
        state = state * 1664525u + 1013904223u;
        cell = static_cast<std::uint8_t>(state >> 24);
    }
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40);
    put(4, static_cast<std::uint32_t>(w));
    put(8, static_cast<std::uint32_t>(top_down ? -h : h));
    put(12, 0x00180001u);  // planes 1, 24 bits
    put(16, 0);
    put(32, clr);
    return b;
}

}  // namespace

int main()
{
    Exports e;
    if (!LoadExports(&e)) {
        std::fprintf(stderr, "morvex exports not found\n");
        return 1;
    }
    struct Pair {
        std::int32_t w, h;
        bool from_top_down, to_top_down;
        std::uint32_t clr;
    };
    const Pair pairs[] = {{1, 1, false, false, 0}, {13, 7, false, true, 2}, {64, 48, true, false, 0},
                          {101, 37, true, true, 1}, {317, 203, false, false, 0}};
    for (int index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        std::uint64_t digest = 1469598103934665603u;  // FNV-1a over every frame and result
        std::uint32_t seed = 1;
        for (const Pair& p : pairs) {
            const auto from = Picture(p.w, p.h, p.from_top_down, p.clr, seed++);
            const auto to = Picture(p.w, p.h, p.to_top_down, 0, seed++);
            const NpiHandle handle = e.initialize(from.data(), to.data(), index);
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(e.get_frame(handle, 0, 0, nullptr)));
            for (std::uint32_t b = 1; b <= 31; b += 3)
                for (std::uint32_t a = 0; a < b; a += 2) {
                    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + a);
                    const int result = e.get_frame(handle, a, b, frame.data());
                    digest = (digest ^ static_cast<std::uint32_t>(result)) * 1099511628211u;
                    for (const std::uint8_t value : frame) digest = (digest ^ value) * 1099511628211u;
                }
            e.close_handle(handle);
        }
        std::printf("%2d %016llx\n", index, static_cast<unsigned long long>(digest));
    }
    return 0;
}
