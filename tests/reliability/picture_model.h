// A second, deliberately plain statement of how the plug-in reads a packed
// picture, for checking it from outside the boundary: which headers it must
// refuse, how large a block it copies, which pictures its effects can draw,
// and so which code every call must answer. Kept free of the core's own
// helpers so that a fault there cannot hide itself here (only the
// catalogue's list says which transitions start from a copy). Header-only
// and standard C++ only: the native tests, the fuzzer and the Windows host
// all include it.
#ifndef MORVEX_TESTS_RELIABILITY_PICTURE_MODEL_H
#define MORVEX_TESTS_RELIABILITY_PICTURE_MODEL_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/catalogue/transition_list.h"

namespace morvex_test {

// The BITMAPINFOHEADER fields, in their order; fields the plug-in never
// reads are carried so that a header can be written back byte for byte.
struct Header {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bit_count = 24;
    std::uint32_t compression = 0;
    std::uint32_t size_image = 0;
    std::int32_t x_pels_per_meter = 0;
    std::int32_t y_pels_per_meter = 0;
    std::uint32_t clr_used = 0;
    std::uint32_t clr_important = 0;
};

constexpr std::size_t kHeaderBytes = 40;

inline std::uint32_t LoadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint16_t LoadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::int32_t LoadI32(const std::uint8_t* p)
{
    const std::uint32_t bits = LoadU32(p);
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void StoreU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void StoreU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void StoreI32(std::uint8_t* p, std::int32_t v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    StoreU32(p, bits);
}

// Reads the 40 header bytes at p (the caller supplies all 40).
inline Header ReadHeader(const std::uint8_t* p)
{
    Header h;
    h.size = LoadU32(p);
    h.width = LoadI32(p + 4);
    h.height = LoadI32(p + 8);
    h.planes = LoadU16(p + 12);
    h.bit_count = LoadU16(p + 14);
    h.compression = LoadU32(p + 16);
    h.size_image = LoadU32(p + 20);
    h.x_pels_per_meter = LoadI32(p + 24);
    h.y_pels_per_meter = LoadI32(p + 28);
    h.clr_used = LoadU32(p + 32);
    h.clr_important = LoadU32(p + 36);
    return h;
}

inline void WriteHeader(std::uint8_t* p, const Header& h)
{
    StoreU32(p, h.size);
    StoreI32(p + 4, h.width);
    StoreI32(p + 8, h.height);
    StoreU16(p + 12, h.planes);
    StoreU16(p + 14, h.bit_count);
    StoreU32(p + 16, h.compression);
    StoreU32(p + 20, h.size_image);
    StoreI32(p + 24, h.x_pels_per_meter);
    StoreI32(p + 28, h.y_pels_per_meter);
    StoreU32(p + 32, h.clr_used);
    StoreU32(p + 36, h.clr_important);
}

// No size: a header shorter than 40 bytes, a negative width or a height
// of -2^31.
constexpr std::uint64_t kNoSize = ~std::uint64_t{0};
// The largest picture npiInitialize keeps: its frame size must be a
// positive int32.
constexpr std::uint64_t kLargestBlock = 0x7FFFFFFFu;

inline std::uint64_t ModelSize(const Header& h)
{
    if (h.size < 40 || h.width < 0 || h.height == INT32_MIN) return kNoSize;
    std::uint64_t colours = h.clr_used;
    if (colours == 0 && h.bit_count <= 8) colours = std::uint64_t{1} << h.bit_count;
    const bool rows_computed = h.compression == 0 || h.compression == 3;
    const std::uint64_t header_bytes = (h.compression == 3 && h.size == 40) ? 52 : h.size;
    const std::uint64_t abs_height =
        h.height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.height))
                     : static_cast<std::uint64_t>(h.height);
    const std::uint64_t bits_per_row = std::uint64_t{h.bit_count} * static_cast<std::uint64_t>(h.width);
    const std::uint64_t stride = (bits_per_row + 31) / 32 * 4;
    // Rows of 2^44 bytes 2^31 times would wrap: any size from 2^62 on
    // is as refused as the true one.
    const std::uint64_t rows = abs_height != 0 && stride > (std::uint64_t{1} << 62) / abs_height
                                   ? std::uint64_t{1} << 62
                                   : abs_height * stride;
    const std::uint64_t pixel_bytes = rows_computed ? rows : h.size_image;
    return header_bytes + 4 * colours + pixel_bytes;
}

// npiInitialize keeps a copy of a picture it can size, up to kLargestBlock.
inline bool ModelAccepts(const Header& h) { return ModelSize(h) <= kLargestBlock; }

// The effects draw uncompressed 24-bit pictures only.
inline bool ModelDrawable(const Header& h)
{
    return ModelSize(h) != kNoSize && h.bit_count == 24 && (h.compression == 0 || h.compression == 3);
}

// The transitions that start from a full copy of the from-picture and then
// copy the to-picture over it, so that an undrawable to-picture fails them;
// the others start from white and leave it where the to-picture cannot go.
// Which is which is a fact of the catalogue's entries, read from its list.
inline bool StartsFromCopy(std::int32_t index)
{
    return index >= 0 && index < morvex::kTransitionCount &&
           morvex::kTransitionList[index].canvas == morvex::CanvasKind::kCopy;
}

// The largest frame count the transition accepts, the catalogue's.
inline std::uint32_t FrameLimit(std::int32_t index)
{
    return index >= 0 && index < morvex::kTransitionCount ? morvex::kTransitionList[index].max_frames : 0;
}

// The code npiGetFrame must answer with a buffer, for a handle that exists.
inline std::int32_t ModelFrameCode(const Header& from, const Header& to, std::int32_t index,
                                   std::uint32_t a, std::uint32_t b)
{
    if (b > FrameLimit(index) || a >= b) return 4;
    if (!ModelDrawable(from)) return -1;
    if (StartsFromCopy(index) && !ModelDrawable(to)) return -1;
    return 0;
}

// A small deterministic generator (the classic 32-bit LCG with the high
// bits taken), the same on every platform.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t{Next()} * n) >> 32); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 24); }

private:
    std::uint32_t state_;
};

// A packed picture of exactly ModelSize bytes: the header, then colour
// table or masks, rows and padding all filled from the seed.
inline std::vector<std::uint8_t> MakePicture(const Header& header, std::uint32_t seed)
{
    const std::uint64_t size = ModelSize(header);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
    Lcg rng(seed);
    for (std::size_t i = kHeaderBytes; i < block.size(); ++i) block[i] = rng.Byte();
    WriteHeader(block.data(), header);
    return block;
}

inline Header Picture24(std::int32_t width, std::int32_t height)
{
    Header h;
    h.width = width;
    h.height = height;
    return h;
}

}  // namespace morvex_test

#endif
