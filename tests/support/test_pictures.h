// Packed pictures for tests, built byte by byte: any size, storage order,
// header length, colour table, depth or compression, filled with seeded
// pseudo-random bytes (padding, table and header tail included) so that every byte a
// routine should or should not touch is recognisable. Header-only and free
// of test frameworks: the Windows test host uses it too.
#ifndef MORVEX_TESTS_SUPPORT_TEST_PICTURES_H
#define MORVEX_TESTS_SUPPORT_TEST_PICTURES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/random.h"

namespace morvex_test {

// How a test picture is laid out, and the seed of its bytes.
struct PictureLayout {
    std::int32_t width = 4;
    std::int32_t height = 3;        // absolute
    bool top_down = false;
    std::uint32_t seed = 1;
    std::uint16_t bit_count = 24;
    std::uint32_t compression = 0;
    std::uint32_t header_size = 40;
    std::uint32_t colors_used = 0;
    std::uint32_t size_image = 0;
};

// An uncompressed 24-bit picture with a 40-byte header.
inline PictureLayout Plain24(std::int32_t w, std::int32_t h, bool top_down, std::uint32_t seed)
{
    PictureLayout s;
    s.width = w;
    s.height = h;
    s.top_down = top_down;
    s.seed = seed;
    return s;
}

inline void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::size_t Stride(const PictureLayout& s)
{
    return ((static_cast<std::size_t>(s.bit_count) * static_cast<std::size_t>(s.width) + 31) >> 3) & ~std::size_t{3};
}

inline std::size_t TableBytes(const PictureLayout& s)
{
    const std::size_t masks = (s.compression == 3 && s.header_size == 40) ? 12 : 0;
    std::size_t entries = s.colors_used;
    if (entries == 0 && s.bit_count <= 8) entries = std::size_t{1} << s.bit_count;
    return masks + 4 * entries;
}

// The whole packed picture: header, masks/colour table, rows.
inline std::vector<std::uint8_t> MakePicture(const PictureLayout& s)
{
    const bool computed = s.compression == 0 || s.compression == 3;
    const std::size_t pixels = computed ? Stride(s) * static_cast<std::size_t>(s.height) : s.size_image;
    std::vector<std::uint8_t> b(s.header_size + TableBytes(s) + pixels);
    TestRandom random(s.seed);
    for (auto& byte : b) byte = random.Byte();
    // The header's fields; a longer header's tail keeps its random bytes,
    // recognisable like every other byte the plug-in only carries along.
    std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(40, b.size())), 0);
    PutU32(b, 0, s.header_size);
    PutU32(b, 4, static_cast<std::uint32_t>(s.width));
    PutU32(b, 8, static_cast<std::uint32_t>(s.top_down ? -s.height : s.height));
    b[12] = 1;  // planes
    b[14] = static_cast<std::uint8_t>(s.bit_count);
    b[15] = static_cast<std::uint8_t>(s.bit_count >> 8);
    PutU32(b, 16, s.compression);
    PutU32(b, 20, s.size_image);
    PutU32(b, 32, s.colors_used);
    return b;
}

// Pattern a frame buffer is filled with before painting, so untouched
// bytes are known.
constexpr std::uint8_t kBufferPattern = 0xA5;

}  // namespace morvex_test

#endif
