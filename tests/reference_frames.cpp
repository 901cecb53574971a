// Writes reference-frames.txt, the frames a host can check its integration
// against: every transition between the example host's two built-in
// pictures, painted by the native library, one CRC-32 per frame. The test
// reference_frames_file compares its output with the file in docs/, so a
// change of any frame shows there; the example host's --self-test checks a
// DLL against the same file.
//
// usage: reference_frames > docs/reference-frames.txt
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "morvex/npi.h"

namespace {

constexpr std::int32_t kWidth = 50, kHeight = 30;
constexpr std::uint32_t kFrames = 15;

// The example host's MakePicture: a packed 24-bit bottom-up picture, each
// pixel one colour times shade = 128 + 127 (x + y) / (width + height), x
// from the left, y counted in storage order (from the bottom row), integer
// division throughout; header fields other than size, width, height,
// planes and depth 0, padding bytes 0.
std::vector<std::uint8_t> MakePicture(int red, int green, int blue)
{
    const std::uint32_t stride = ((24u * kWidth + 31u) >> 3) & ~3u;
    std::vector<std::uint8_t> picture(40 + stride * kHeight, 0);
    picture[0] = 40;
    picture[4] = kWidth;
    picture[8] = kHeight;
    picture[12] = 1;
    picture[14] = 24;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture.data() + 40 + stride * static_cast<std::uint32_t>(y);
        for (int x = 0; x < kWidth; ++x) {
            const int shade = 128 + 127 * (x + y) / (kWidth + kHeight);
            row[3 * x + 0] = static_cast<std::uint8_t>(blue * shade / 255);
            row[3 * x + 1] = static_cast<std::uint8_t>(green * shade / 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(red * shade / 255);
        }
    }
    return picture;
}

}  // namespace

int main()
{
    const std::vector<std::uint8_t> from = MakePicture(255, 128, 0), to = MakePicture(0, 96, 255);
    std::printf(
        "# morvex reference frames: CRC-32 (the checksum of zip and PNG) of every frame the example\n"
        "# host paints, to check a host's integration against. Within a major version they never change.\n"
        "# Pictures: packed 24-bit bottom-up DIBs of %d x %d pixels, 40-byte header (other fields 0),\n"
        "# row padding 0; pixel (x, y), y counted from the bottom row, is colour x shade / 255 per\n"
        "# channel with shade = 128 + 127 (x + y) / (%d + %d), integer division: from-picture colour\n"
        "# (red 255, green 128, blue 0), to-picture (0, 96, 255). Each frame a of b = %u is painted\n"
        "# into a buffer of npiGetFrame(h, 0, 0, NULL) bytes cleared to 0; the CRC covers all of it.\n"
        "# transition a b crc32\n",
        kWidth, kHeight, kWidth, kHeight, kFrames);
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
        if (handle == 0) return 1;
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(handle, 0, 0, nullptr)));
        for (std::uint32_t a = 0; a < kFrames; ++a) {
            std::fill(frame.begin(), frame.end(), std::uint8_t{0});
            if (npiGetFrame(handle, a, kFrames, frame.data()) != NPI_OK) return 1;
            const uLong crc = crc32(crc32(0L, Z_NULL, 0), frame.data(), static_cast<uInt>(frame.size()));
            std::printf("%d %u %u %08lx\n", index, a, kFrames, crc);
        }
        npiCloseHandle(handle);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
