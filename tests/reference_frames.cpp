// Writes reference-frames.txt, the frames a host can check its integration
// against: every transition between the example host's two built-in
// pictures, painted by the native library, one CRC-32 per frame, in three
// sets - bottom-up pictures at 15 frames (the example host's count), the
// same at 31 (the limit), and the pictures stored top-down at 15. The test
// reference_frames_file compares its output with the file in docs/, so a
// change of any frame shows there; the example host's --self-test checks a
// DLL against the same file. Lines are only ever added (a new transition's
// in each set, a new set after the others), never changed.
//
// usage: reference_frames > docs/reference-frames.txt
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "morvex/npi.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"  // a C header, shared with the C hosts
#include "support/reference_pictures.h"
#pragma GCC diagnostic pop

namespace {

struct FrameSet {
    std::uint32_t frames;
    bool top_down;
};
constexpr FrameSet kSets[] = {{15, false}, {31, false}, {15, true}};

std::vector<std::uint8_t> Picture(int which, bool top_down)
{
    std::vector<std::uint8_t> picture(REFERENCE_PICTURE_SIZE);
    MakeReferencePicture(picture.data(), which, top_down ? 1 : 0);
    return picture;
}

}  // namespace

int main()
{
    std::printf(
        "# morvex reference frames: CRC-32 (the checksum of zip and PNG) of every frame the example\n"
        "# host paints, to check a host's integration against. Within a major version they never change.\n"
        "# Pictures: packed 24-bit bottom-up DIBs of %d x %d pixels, 40-byte header (other fields 0),\n"
        "# row padding 0; pixel (x, y), y counted from the bottom row, is colour x shade / 255 per\n"
        "# channel with shade = 128 + 127 (x + y) / (%d + %d), integer division: from-picture colour\n"
        "# (red 255, green 128, blue 0), to-picture (0, 96, 255). Each frame a of b is painted\n"
        "# into a buffer of npiGetFrame(h, 0, 0, NULL) bytes cleared to 0; the CRC covers all of it.\n"
        "# A line ending in top-down paints the same two pictures stored top-down: biHeight -%d, the\n"
        "# same pixel (x, y) in stored row %d - y. Lines: every transition at b = 15, then at b = 31,\n"
        "# then top-down at b = 15; a later version may add lines, never change one.\n"
        "# transition a b crc32 [top-down]\n",
        REFERENCE_WIDTH, REFERENCE_HEIGHT, REFERENCE_WIDTH, REFERENCE_HEIGHT, REFERENCE_HEIGHT, REFERENCE_HEIGHT - 1);
    for (const FrameSet& set : kSets) {
        const std::vector<std::uint8_t> from = Picture(REFERENCE_FROM, set.top_down),
                                        to = Picture(REFERENCE_TO, set.top_down);
        for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
            const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
            if (handle == 0) return 1;
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(handle, 0, 0, nullptr)));
            for (std::uint32_t a = 0; a < set.frames; ++a) {
                std::fill(frame.begin(), frame.end(), std::uint8_t{0});
                if (npiGetFrame(handle, a, set.frames, frame.data()) != NPI_OK) return 1;
                const uLong crc = crc32(crc32(0L, Z_NULL, 0), frame.data(), static_cast<uInt>(frame.size()));
                std::printf("%d %u %u %08lx%s\n", index, a, set.frames, crc, set.top_down ? " top-down" : "");
            }
            npiCloseHandle(handle);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
