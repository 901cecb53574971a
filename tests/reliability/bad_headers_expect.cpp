// Writes the answers the native library gives to every bad-header case, one
// "NAME<TAB>ANSWERS" line each: the expected file for bad_headers_host.exe,
// which puts the same cases to morvex.dll under wine.
//
//   morvex-bad-headers-expect LIBMORVEX BMP_DIR OUT_FILE
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/wine/bad_headers.h"

namespace fs = std::filesystem;

namespace {

// Looks up one export by name. A missing one comes back as a null function pointer, which main
// tests before any call.
template <typename Fn>
Fn Resolve(void* library, const char* name)
{
    Fn fn = nullptr;
    void* symbol = dlsym(library, name);
    std::memcpy(&fn, &symbol, sizeof fn);  // object to function pointer
    return fn;
}

// Every .bmp under the directory, as paths relative to it, in sorted order.
std::vector<std::string> BmpFiles(const std::string& dir)
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error argument, a directory that cannot be opened gives an empty range instead of
    // an exception, and main then reports that no BMP files are there.
    for (const auto& entry : fs::recursive_directory_iterator(dir, error))
        if (entry.is_regular_file() && entry.path().extension() == ".bmp")
            files.push_back(fs::relative(entry.path(), dir).generic_string());
    // Directory iteration order is unspecified; sorting keeps the lines of the output in the same
    // order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Lists the name of every case first, then builds, runs and writes the cases one at a time, so
// only one case's pictures are held at once. Returns 2 for wrong usage and 1 for any other
// failure.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LIBMORVEX BMP_DIR OUT_FILE\n", argv[0]);
        return 2;
    }
    // RTLD_NOW binds every undefined symbol here, so an incomplete library fails at load and not
    // in the middle of the cases.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    morvex_test::NpiApi api;
    api.initialize = Resolve<npiInitializeFn>(library, "npiInitialize");
    api.get_frame = Resolve<npiGetFrameFn>(library, "npiGetFrame");
    api.close_handle = Resolve<npiCloseHandleFn>(library, "npiCloseHandle");
    if (!api.initialize || !api.get_frame || !api.close_handle) {
        std::fprintf(stderr, "%s lacks an export\n", argv[1]);
        return 1;
    }
    const std::string bmp_dir = argv[2];

    std::vector<std::string> names = {"null from", "null to", "null handle"};
    const std::vector<std::string> files = BmpFiles(bmp_dir);
    if (files.empty()) {
        std::fprintf(stderr, "%s: no BMP files there (the BMP suite's folder)\n", bmp_dir.c_str());
        return 1;
    }
    int skipped = 0;
    for (const std::string& file : files) {
        std::vector<std::uint8_t> block;
        if (!morvex_test::ReadBmpFile(bmp_dir + "/" + file, &block)) return 1;
        // A file that is not tried adds no name, so it has no line in the output; it is only
        // reported on stdout and counted.
        if (!morvex_test::BmpFileIsTried(block)) {
            std::printf("not tried: %s (states %llu bytes)\n", file.c_str(),
                        static_cast<unsigned long long>(morvex_test::StatedSize(block)));
            ++skipped;
            continue;
        }
        // Three names for each index: a file with two indices adds six lines. The name is all that
        // CaseFromName gets besides the folder, so its wording must stay in step with that parser.
        for (std::int32_t index : morvex_test::BmpIndices(block))
            for (const char* partner : {"self", "beside-from", "beside-to"})
                names.push_back("bmp " + file + " " + partner + " " + std::to_string(index));
    }
    for (std::uint32_t n = 0; n < morvex_test::kGeneratedCases; ++n) names.push_back("gen " + std::to_string(n));

    std::ofstream out(argv[3]);
    bool guard_intact = true;
    for (const std::string& name : names) {
        morvex_test::BoundaryCase c;
        if (!morvex_test::CaseFromName(name, bmp_dir, &c)) {
            std::fprintf(stderr, "cannot build case %s\n", name.c_str());
            return 1;
        }
        out << name << '\t' << morvex_test::RunCase(api, c, &guard_intact) << '\n';
    }
    // Closing flushes the last buffered lines, and a failed open, write or flush leaves the stream
    // in a failed state. It must come before the return below, which tests that state for the exit
    // code.
    out.close();
    std::printf("%zu cases (%zu BMP files, %d not tried) written to %s\n", names.size(), files.size(), skipped, argv[3]);
    if (!guard_intact) std::fprintf(stderr, "the native library wrote past a frame\n");
    return out && guard_intact && !files.empty() ? 0 : 1;
}
