// A Windows host for morvex.dll: loads it as a host does (LoadLibrary,
// GetProcAddress), puts every case of the expected file to it (the BMP test
// pictures, thousands of generated bad headers, null arguments) and
// compares each answer with the native library's. Exits nonzero on any
// difference, on a write past a frame buffer, or on an unreadable case.
//
//   bad_headers_host.exe DLL BMP_DIR EXPECTED_FILE
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "tests/wine/bad_headers.h"
#include "tests/wine/plugin_dll.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DLL BMP_DIR EXPECTED_FILE\n", argv[0]);
        return 2;
    }
    const HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    morvex_test::NpiApi api;
    if (!morvex_test::ResolveHandleCalls(module, &api)) {
        std::fprintf(stderr, "%s lacks an export\n", argv[1]);
        return 1;
    }
    std::ifstream expected(argv[3]);
    if (!expected) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }

    long cases = 0, different = 0, broken = 0;
    bool guard_intact = true;
    std::string line;
    while (std::getline(expected, line)) {
        const std::size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        const std::string native = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        morvex_test::BoundaryCase c;
        ++cases;
        if (tab == std::string::npos || !morvex_test::CaseFromName(name, argv[2], &c)) {
            if (++broken <= 10) std::fprintf(stderr, "cannot build case: %s\n", line.c_str());
            continue;
        }
        const std::string answer = morvex_test::RunCase(api, c, &guard_intact);
        if (answer != native && ++different <= 20)
            std::fprintf(stderr, "%s\n  dll:    %s\n  native: %s\n", name.c_str(), answer.c_str(), native.c_str());
    }
    FreeLibrary(module);
    std::printf("%ld cases: %ld answered differently, %ld could not be built%s\n", cases, different, broken,
                guard_intact ? "" : ", a frame was overrun");
    return cases > 0 && different == 0 && broken == 0 && guard_intact ? 0 : 1;
}
