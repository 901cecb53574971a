// The cases that the DLL under wine and the native library must answer
// alike: every BMP test picture beside itself and beside a plain 24-bit
// picture, a few thousand generated pictures with hostile headers, and the
// null arguments. Each case is named, rebuilt from its name alone, and run
// through the exports as a host would; its answers become one line of text,
// so that the native run writes the expected lines and the Windows run
// compares its own with them. Standard C++ only: both programs include it.
#ifndef MORVEX_TESTS_WINE_BAD_HEADERS_H
#define MORVEX_TESTS_WINE_BAD_HEADERS_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "morvex/npi.h"
#include "reliability/picture_model.h"
#include "support/npi_api.h"

namespace morvex_test {

struct FrameRequest {
    std::uint32_t a, b;
};

struct BoundaryCase {
    std::vector<std::uint8_t> from, to;
    bool null_from = false, null_to = false, null_handle = false;
    std::int32_t index = 0;
    std::vector<FrameRequest> frames;
};

constexpr std::uint32_t kGeneratedCases = 3000;
// Generated pictures stay below this size; BMP files below the second (a
// larger one would only be slower: badpalettesize.bmp claims 1.2 GB).
constexpr std::uint64_t kLargestGeneratedBlock = 64 * 1024;
constexpr std::uint64_t kLargestFileBlock = 64 * 1024 * 1024;
constexpr std::uint64_t kSmallFileBlock = 1024 * 1024;

// The block a host hands over for bytes of a picture: the given bytes,
// zero-filled up to the size the header states, or up to the 40 header
// bytes when it states none.
inline std::vector<std::uint8_t> HostBlock(std::vector<std::uint8_t> bytes)
{
    std::vector<std::uint8_t> header_bytes(bytes);
    header_bytes.resize(std::max(header_bytes.size(), kHeaderBytes));
    const std::uint64_t size = ModelSize(ReadHeader(header_bytes.data()));
    std::size_t length = std::max(bytes.size(), kHeaderBytes);
    if (size <= kLargestFileBlock) length = std::max(length, static_cast<std::size_t>(size));
    bytes.resize(length);
    return bytes;
}

inline std::uint64_t StatedSize(const std::vector<std::uint8_t>& block)
{
    return ModelSize(ReadHeader(block.data()));
}

inline bool ReadBmpFile(const std::string& path, std::vector<std::uint8_t>* block)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The packed picture follows the 14-byte file header.
    *block = HostBlock(std::vector<std::uint8_t>(bytes.begin() + std::min<std::ptrdiff_t>(14, static_cast<std::ptrdiff_t>(bytes.size())), bytes.end()));
    return true;
}

// A BMP file stating a size the plug-in accepts (up to kLargestBlock) but
// above kLargestFileBlock is not tried.
inline bool BmpFileIsTried(const std::vector<std::uint8_t>& block)
{
    const std::uint64_t size = StatedSize(block);
    return size > kLargestBlock || size <= kLargestFileBlock;
}

// Transitions tried for a BMP file: all for small pictures; for large ones
// one copy canvas, the circle and the row bars.
inline std::vector<std::int32_t> BmpIndices(const std::vector<std::uint8_t>& block)
{
    const std::uint64_t size = StatedSize(block);
    if (size > kSmallFileBlock && size <= kLargestBlock) return {0, 4, 19};
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i < NPI_TRANSITION_COUNT; ++i) all.push_back(i);
    return all;
}

inline std::uint32_t PickU32(Lcg& rng, std::initializer_list<std::uint32_t> table)
{
    // One time in eight a value from nowhere in particular, else an edge.
    if (rng.Below(8) == 0) return rng.Below(4) == 0 ? rng.Next() : rng.Below(300);
    return *(table.begin() + rng.Below(static_cast<std::uint32_t>(table.size())));
}

inline std::int32_t PickI32(Lcg& rng, std::initializer_list<std::int32_t> table)
{
    if (rng.Below(8) == 0) {
        const std::uint32_t bits = rng.Below(4) == 0 ? rng.Next() : rng.Below(600) - 300;
        std::int32_t value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return *(table.begin() + rng.Below(static_cast<std::uint32_t>(table.size())));
}

// A picture with a hostile header: a small plain 24-bit header with up to
// three of the fields the plug-in reads replaced by edge values. The block
// is exactly the stated size, or the bare header (40 bytes, or biSize and
// at least 4 when biSize is below 40) when no size up to kLargestBlock is
// stated; sizes above kLargestGeneratedBlock are drawn again.
inline std::vector<std::uint8_t> BadPicture(Lcg& rng)
{
    for (;;) {
        Header h = Picture24(static_cast<std::int32_t>(rng.Below(9)), static_cast<std::int32_t>(rng.Below(13)) - 6);
        const std::uint32_t changes = rng.Below(8) == 0 ? 0 : 1 + rng.Below(3);
        for (std::uint32_t i = 0; i < changes; ++i) {
            switch (rng.Below(7)) {
            case 0:
                h.size = PickU32(rng, {0u, 4u, 12u, 16u, 39u, 41u, 52u, 56u, 64u, 108u, 124u, 125u, 4096u,
                                       0x7FFFFFFFu, 0xFFFFFFFFu});
                break;
            case 1:
                h.width = PickI32(rng, {0, 1, 3, 127, -1, -2, INT32_MIN, INT32_MAX, 65536, 0x40000000,
                                        0x20000000});
                break;
            case 2:
                h.height = PickI32(rng, {0, 1, 64, -1, -64, INT32_MIN, INT32_MIN + 1, INT32_MAX, 0x40000000,
                                         -0x40000000});
                break;
            case 3:
                h.bit_count = static_cast<std::uint16_t>(
                    PickU32(rng, {0u, 1u, 2u, 4u, 8u, 16u, 23u, 25u, 32u, 48u, 64u, 0xFFFFu}));
                break;
            case 4: h.compression = PickU32(rng, {1u, 2u, 3u, 3u, 4u, 5u, 6u, 0xFFFFFFFFu}); break;
            case 5: h.size_image = PickU32(rng, {1u, 3u, 100u, 0x10000u, 0x7FFFFFFFu, 0xFFFFFFFFu}); break;
            default:
                h.clr_used = PickU32(rng, {1u, 2u, 256u, 257u, 0x3FFFFFFFu, 0x40000000u, 0xFFFFFFFFu});
                break;
            }
        }
        const std::uint64_t size = ModelSize(h);
        if (size == kNoSize || size > kLargestBlock) {
            std::vector<std::uint8_t> header(kHeaderBytes);
            WriteHeader(header.data(), h);
            header.resize(h.size < kHeaderBytes ? std::max<std::size_t>(h.size, 4) : kHeaderBytes);
            return header;
        }
        if (size <= kLargestGeneratedBlock) return MakePicture(h, rng.Next());
    }
}

inline BoundaryCase GeneratedCase(std::uint32_t n)
{
    Lcg rng(0x9E3779B9u * (n + 1));
    BoundaryCase c;
    c.from = BadPicture(rng);
    const Header from = ReadHeader(HostBlock(c.from).data());
    switch (rng.Below(4)) {
    case 0: c.to = c.from; break;
    case 1: {
        // A plain picture of the from-picture's size where that is small.
        const bool small = from.width >= 0 && from.width <= 256 && from.height >= -256 && from.height <= 256;
        c.to = MakePicture(small ? Picture24(from.width, from.height) : Picture24(5, 3), rng.Next());
        break;
    }
    case 2: c.to = BadPicture(rng); break;
    default: c.to = MakePicture(Picture24(7, -5), rng.Next()); break;
    }
    // Every transition, and four indices outside the catalogue.
    constexpr std::int32_t kCount = NPI_TRANSITION_COUNT;
    const std::int32_t odd_indices[] = {-1, kCount, INT32_MIN, INT32_MAX};
    const std::uint32_t pick = rng.Below(kCount + 4);
    c.index = pick < kCount ? static_cast<std::int32_t>(pick) : odd_indices[pick - kCount];
    const std::uint32_t b = rng.Below(34);
    c.frames = {{0, 1}, {rng.Below(b + 2), b}, {rng.Below(31), 31}};
    if (rng.Below(16) == 0) c.frames.push_back({0xFFFFFFFFu, 0xFFFFFFFFu});
    return c;
}

// Names: "gen N", "bmp FILE self|beside-from|beside-to INDEX", "null from",
// "null to", "null handle". A BMP file is `FILE` under the BMP directory;
// "beside-from" makes it the from-picture of a plain 127 x 64 picture,
// "beside-to" the to-picture.
inline bool CaseFromName(const std::string& name, const std::string& bmp_dir, BoundaryCase* c)
{
    std::istringstream words(name);
    std::string kind;
    words >> kind;
    *c = BoundaryCase();
    c->frames = {{0, 1}, {7, 9}, {30, 31}};
    const std::vector<std::uint8_t> plain = MakePicture(Picture24(127, 64), 1);
    if (kind == "gen") {
        std::uint32_t n = 0;
        if (!(words >> n)) return false;
        *c = GeneratedCase(n);
        return true;
    }
    if (kind == "null") {
        std::string what;
        words >> what;
        c->from = c->to = plain;
        c->null_from = what == "from";
        c->null_to = what == "to";
        c->null_handle = what == "handle";
        return c->null_from || c->null_to || c->null_handle;
    }
    if (kind != "bmp") return false;
    std::string file, partner;
    if (!(words >> file >> partner >> c->index)) return false;
    std::vector<std::uint8_t> picture;
    if (!ReadBmpFile(bmp_dir + "/" + file, &picture)) return false;
    if (partner == "self") {
        c->from = c->to = picture;
    } else if (partner == "beside-from") {
        c->from = picture;
        c->to = plain;
    } else if (partner == "beside-to") {
        c->from = plain;
        c->to = picture;
    } else {
        return false;
    }
    return true;
}

inline std::uint32_t Fnv1a(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

constexpr std::size_t kGuardBytes = 32;
constexpr std::uint8_t kFrameFill = 0x6B;
constexpr std::uint8_t kGuardFill = 0xD4;

// Runs the case; the answers as text: "refused", or the frame size and,
// per frame, its code and (when painted) a hash of the whole buffer, which
// starts filled with kFrameFill. A write into the guard zone after a frame
// adds " GUARD" and clears *guard_intact.
inline std::string RunCase(const NpiApi& api, const BoundaryCase& c, bool* guard_intact)
{
    std::ostringstream out;
    if (c.null_handle) {
        std::uint8_t buffer[64] = {};
        out << api.get_frame(0, 0, 1, nullptr) << ' ' << api.get_frame(0, 0, 1, buffer);
        return out.str();
    }
    const NpiHandle handle = api.initialize(c.null_from ? nullptr : c.from.data(),
                                            c.null_to ? nullptr : c.to.data(), c.index);
    if (handle == 0) return "refused";
    const std::int32_t size = api.get_frame(handle, 0, 0, nullptr);
    out << "size " << size;
    if (size > 0 && static_cast<std::uint64_t>(size) <= kLargestFileBlock) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size) + kGuardBytes);
        for (const FrameRequest& frame : c.frames) {
            std::fill(buffer.begin(), buffer.end() - kGuardBytes, kFrameFill);
            std::fill(buffer.end() - kGuardBytes, buffer.end(), kGuardFill);
            const std::int32_t code = api.get_frame(handle, frame.a, frame.b, buffer.data());
            out << " | " << code;
            if (code == NPI_OK) {
                char hash[16];
                std::snprintf(hash, sizeof hash, " %08x", static_cast<unsigned>(Fnv1a(buffer.data(), static_cast<std::size_t>(size))));
                out << hash;
            }
            if (std::count(buffer.end() - kGuardBytes, buffer.end(), kGuardFill) != kGuardBytes) {
                out << " GUARD";
                *guard_intact = false;
            }
        }
    }
    api.close_handle(handle);
    return out.str();
}

}  // namespace morvex_test

#endif
