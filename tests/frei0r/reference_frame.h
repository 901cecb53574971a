// The frames the plug-ins must reproduce: the 24-bit frame the DLL's
// interface paints (npiInitialize and npiGetFrame of libmorvex.so) from the
// same two pictures, as RGB rows, top row first. The pictures are handed
// over top-down, as a frei0r frame is stored (top row first): the
// horizontal random bars switch stored rows in a fixed order, first row
// first, so a bottom-up picture would start them from its bottom row.
#ifndef MORVEX_TESTS_FREI0R_REFERENCE_FRAME_H
#define MORVEX_TESTS_FREI0R_REFERENCE_FRAME_H

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "morvex/npi.h"

namespace morvex_test {

// A picture as the hosts hold it: width × height pixels of 4 bytes, red,
// green, blue, alpha, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Every byte random (alpha too), so that any pixel from the wrong place shows.
inline RgbaPicture NoisePicture(int width, int height, unsigned seed)
{
    RgbaPicture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < p.rgba.size(); ++i)
        p.rgba[i] = static_cast<std::uint8_t>(random() & 0xFF);
    return p;
}

// The picture's RGB bytes (alpha dropped).
inline std::vector<std::uint8_t> RgbOf(const RgbaPicture& p)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(p.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) rgb.insert(rgb.end(), &p.rgba[i], &p.rgba[i] + 3);
    return rgb;
}

// A top-down 24-bit packed picture of p (negative height).
inline std::vector<std::uint8_t> PackedDib(const RgbaPicture& p)
{
    const std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(p.height));
    const std::int32_t header[] = {40, p.width, -p.height};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[14] = 24;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4];
            std::uint8_t* d = &dib[40 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    return dib;
}

// Frame a of b of transition `index` from `from` to `to`, as RGB rows, top
// first; empty if the interface refused.
inline std::vector<std::uint8_t> ReferenceFrame(int index, const RgbaPicture& from, const RgbaPicture& to,
                                                std::uint32_t a, std::uint32_t b)
{
    const std::vector<std::uint8_t> from_dib = PackedDib(from), to_dib = PackedDib(to);
    const NpiHandle handle = npiInitialize(from_dib.data(), to_dib.data(), index);
    if (handle == 0) return {};
    std::vector<std::uint8_t> frame(from_dib.size());
    const std::int32_t code = npiGetFrame(handle, a, b, frame.data());
    npiCloseHandle(handle);
    if (code != 0) return {};
    const std::size_t stride = (static_cast<std::size_t>(from.width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height) * 3);
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x) {
            const std::uint8_t* s = &frame[40 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            rgb.insert(rgb.end(), {s[2], s[1], s[0]});
        }
    return rgb;
}

// The number of pixels whose RGB bytes differ.
inline std::size_t DifferingPixels(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& expected)
{
    if (rgb.size() != expected.size()) return ~std::size_t{0};
    std::size_t n = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        n += std::memcmp(&rgb[i], &expected[i], 3) != 0;
    return n;
}

}  // namespace morvex_test

#endif
