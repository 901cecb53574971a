// Writes the cross-build frame stream painted by the native library, for
// the Windows host to compare the DLL's frames against.
#include <cstdio>

#include "support/frame_cases.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_reference OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::size_t frames = 0;
    morvex_test::PaintCrossBuildFrames(
        npiInitialize, npiGetFrame, npiCloseHandle,
        [&](const char*, const std::uint8_t* bytes, std::size_t length) {
            ++frames;
            return std::fwrite(bytes, 1, length, out) == length;
        },
        [](std::size_t) {});
    if (std::fclose(out) != 0) return 1;
    std::printf("frame_reference: %zu frames written to %s\n", frames, argv[1]);
    return 0;
}
