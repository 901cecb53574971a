// Paints the frames the web module must match, through the native
// library's exports: two RGBA pictures become packed 24-bit DIBs stored
// top-down, the order of RGBA rows (and of the photos morvex-render reads),
// which decides the order the horizontal random bars switch in; every
// transition (or the one --transition names) paints every frame a of each
// given b (or of its frame limit, where that is smaller), and each frame is
// written back as RGBA with alpha 255, in the order: transition, then b as
// given, then a.
//
//   morvex_rgba_reference [--transition INDEX] FROM.rgba W H TO.rgba W H OUT.rgba B...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "morvex/npi.h"

namespace {

struct Rgba {
    std::vector<std::uint8_t> bytes;
    std::int32_t width = 0, height = 0;
};

std::size_t DibStride(std::int32_t width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

bool ReadRgba(const char* path, const char* width, const char* height, Rgba* picture)
{
    picture->width = std::atoi(width);
    picture->height = std::atoi(height);
    picture->bytes.resize(static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const bool whole = std::fread(picture->bytes.data(), 1, picture->bytes.size(), file) == picture->bytes.size();
    std::fclose(file);
    return whole;
}

void PutU32(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k) block[offset + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::vector<std::uint8_t> PackTopDown(const Rgba& p)
{
    const std::size_t stride = DibStride(p.width);
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(p.height), 0);
    PutU32(dib, 0, 40);
    PutU32(dib, 4, static_cast<std::uint32_t>(p.width));
    PutU32(dib, 8, static_cast<std::uint32_t>(-p.height));  // negative: top-down
    dib[12] = 1;
    dib[14] = 24;
    for (std::int32_t y = 0; y < p.height; ++y) {
        const std::uint8_t* src = p.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) * 4;
        std::uint8_t* dst = dib.data() + 40 + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < p.width; ++x, src += 4, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return dib;
}

void UnpackTopDown(const std::uint8_t* dib, std::int32_t width, std::int32_t height, std::uint8_t* rgba)
{
    const std::size_t stride = DibStride(width);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = dib + 40 + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < width; ++x, src += 3, rgba += 4) {
            rgba[0] = src[2];
            rgba[1] = src[1];
            rgba[2] = src[0];
            rgba[3] = 255;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::int32_t first = 0, last = NPI_TRANSITION_COUNT - 1;
    if (argc > 2 && std::strcmp(argv[1], "--transition") == 0) {
        first = last = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 9 || first < 0 || last >= NPI_TRANSITION_COUNT) {
        std::fprintf(stderr, "usage: morvex_rgba_reference [--transition INDEX] FROM.rgba W H TO.rgba W H OUT.rgba B...\n");
        return 2;
    }
    Rgba from, to;
    if (!ReadRgba(argv[1], argv[2], argv[3], &from) || !ReadRgba(argv[4], argv[5], argv[6], &to)) {
        std::fprintf(stderr, "morvex_rgba_reference: cannot read the pictures\n");
        return 1;
    }
    const std::vector<std::uint8_t> packed_from = PackTopDown(from), packed_to = PackTopDown(to);
    std::FILE* out = std::fopen(argv[7], "wb");
    if (out == nullptr) {
        std::perror(argv[7]);
        return 1;
    }
    std::vector<std::uint8_t> rgba(from.bytes.size());
    int status = 0;
    for (std::int32_t index = first; index <= last && status == 0; ++index) {
        const NpiHandle handle = npiInitialize(packed_from.data(), packed_to.data(), index);
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(handle, 0, 1, nullptr)));
        TransitionInfo info;
        npiGetTransitionInfo(index, &info);
        for (int k = 8; k < argc && status == 0; ++k) {
            const auto given = static_cast<std::uint32_t>(std::atoi(argv[k]));
            const std::uint32_t b = given < info.max_frames ? given : info.max_frames;
            for (std::uint32_t a = 0; a < b && status == 0; ++a) {
                if (npiGetFrame(handle, a, b, frame.data()) != NPI_OK) {
                    std::fprintf(stderr, "morvex_rgba_reference: transition %d refused frame %u of %u\n", index, a, b);
                    status = 1;
                    break;
                }
                UnpackTopDown(frame.data(), from.width, from.height, rgba.data());
                if (std::fwrite(rgba.data(), 1, rgba.size(), out) != rgba.size()) status = 1;
            }
        }
        npiCloseHandle(handle);
    }
    if (std::fclose(out) != 0) status = 1;
    return status;
}
