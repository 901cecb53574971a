// The frames both builds must paint identically: a fixed set of picture
// pairs (odd widths, both storage orders, colour tables, longer headers,
// mismatched sizes, other depths) and, for every transition, every frame of
// a range of frame counts, including the cases whose values land next to a
// half, and a frame far larger than the caches. Each frame is painted into
// a pattern-filled buffer with a guard zone, and the result code and the
// whole buffer (or its digest, for the large frame) form one record of a
// stream, so the native library's stream and the DLL's can be compared byte
// for byte. Free of test frameworks: the Windows host uses it too.
#ifndef MORVEX_TESTS_SUPPORT_FRAME_CASES_H
#define MORVEX_TESTS_SUPPORT_FRAME_CASES_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvex/npi.h"
#include "support/test_pictures.h"

namespace morvex_test {

struct PicturePair {
    const char* what;
    PictureLayout from, to;
    // Frames far larger than the caches take their own route through the
    // plug-in; a few frames of each transition are enough, and each is
    // recorded as a digest of its buffer instead of the bytes.
    bool large = false;
};

inline PictureLayout WithTable(PictureLayout s, std::uint32_t colors)
{
    s.colors_used = colors;
    return s;
}

inline PictureLayout WithHeader(PictureLayout s, std::uint32_t header_size, std::uint32_t compression)
{
    s.header_size = header_size;
    s.compression = compression;
    return s;
}

inline PictureLayout WithDepth(PictureLayout s, std::uint16_t bit_count)
{
    s.bit_count = bit_count;
    return s;
}

inline std::vector<PicturePair> CrossBuildPairs()
{
    return {
        {"13x7 bottom-up / top-down", Plain24(13, 7, false, 1), Plain24(13, 7, true, 2)},
        {"1x1", Plain24(1, 1, false, 3), Plain24(1, 1, false, 4)},
        {"2x3 top-down / bottom-up", Plain24(2, 3, true, 5), Plain24(2, 3, false, 6)},
        {"91x5, p = 0.7 boxes", Plain24(91, 5, false, 7), Plain24(91, 5, true, 8)},
        {"40x5, p = 0.7 diagonal", Plain24(40, 5, true, 9), Plain24(40, 5, false, 10)},
        {"10x10 circle", Plain24(10, 10, false, 11), Plain24(10, 10, false, 12)},
        {"12x10 checkerboard", Plain24(12, 10, true, 13), Plain24(12, 10, true, 14)},
        {"101x3 splits", Plain24(101, 3, false, 15), Plain24(101, 3, false, 16)},
        {"64x45 random bars", Plain24(64, 45, false, 17), Plain24(64, 45, true, 18)},
        {"33x20 with colour table", WithTable(Plain24(33, 20, false, 19), 3), Plain24(33, 20, true, 20)},
        {"7x5 long header / bit fields", WithHeader(Plain24(7, 5, true, 21), 124, 0), WithHeader(Plain24(7, 5, false, 22), 40, 3)},
        {"20x9 from, 13x11 to", Plain24(20, 9, false, 23), Plain24(13, 11, true, 24)},
        {"6x4 from, 9x8 to", Plain24(6, 4, true, 25), Plain24(9, 8, false, 26)},
        {"32-bit from", WithDepth(Plain24(8, 4, false, 27), 32), Plain24(8, 4, false, 28)},
        {"32-bit to", Plain24(8, 4, false, 29), WithDepth(Plain24(8, 4, false, 30), 32)},
        {"8-bit to", Plain24(9, 4, true, 31), WithDepth(Plain24(9, 4, false, 32), 8)},
        {"2401x2400 large frame", Plain24(2401, 2400, false, 33), Plain24(2401, 2400, true, 34), true},
    };
}

constexpr std::uint32_t kCrossBuildFrameCounts[] = {1, 2, 3, 4, 5, 7, 9, 10, 16, 27, 30, 31};
constexpr std::size_t kGuardBytes = 32;
constexpr std::uint32_t kLargeFrames[][2] = {{0, 31}, {15, 31}, {30, 31}, {0, 1}};

// 64-bit FNV-1a of a buffer.
inline std::uint64_t Digest(const std::uint8_t* bytes, std::size_t length)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Paints every frame of every case through the given entry points and hands
// each record to `emit(description, bytes, length)`; stops early when emit
// returns false. `init`, `frame` and `close` call npiInitialize,
// npiGetFrame and npiCloseHandle however the host reaches them. Before each
// pair, `before_pair(pair_number)` lets the host change its environment.
template <class Init, class Frame, class Close, class Emit, class BeforePair>
bool PaintCrossBuildFrames(Init init, Frame frame, Close close, Emit emit, BeforePair before_pair)
{
    const std::vector<PicturePair> pairs = CrossBuildPairs();
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        before_pair(p);
        const std::vector<std::uint8_t> from = MakePicture(pairs[p].from);
        const std::vector<std::uint8_t> to = MakePicture(pairs[p].to);
        for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
            const NpiHandle handle = init(from.data(), to.data(), index);
            std::vector<std::uint8_t> record(4 + from.size() + kGuardBytes);
            auto paint = [&](std::uint32_t a, std::uint32_t b) {
                std::fill(record.begin(), record.end(), kBufferPattern);
                const std::int32_t result = handle == 0 ? 1000 : frame(handle, a, b, record.data() + 4);
                for (std::size_t i = 0; i < 4; ++i)
                    record[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(result) >> (8 * i));
                char what[160];
                std::snprintf(what, sizeof what, "%s, transition %d, frame %u of %u", pairs[p].what,
                              static_cast<int>(index), static_cast<unsigned>(a), static_cast<unsigned>(b));
                if (!pairs[p].large) return emit(what, record.data(), record.size());
                std::uint8_t digest[12];
                std::memcpy(digest, record.data(), 4);
                const std::uint64_t hash = Digest(record.data() + 4, record.size() - 4);
                for (std::size_t i = 0; i < 8; ++i) digest[4 + i] = static_cast<std::uint8_t>(hash >> (8 * i));
                return emit(what, digest, sizeof digest);
            };
            bool go_on = true;
            if (pairs[p].large) {
                for (const auto& frame_of : kLargeFrames) go_on = go_on && paint(frame_of[0], frame_of[1]);
            } else {
                for (std::uint32_t b : kCrossBuildFrameCounts)
                    for (std::uint32_t a = 0; a < b && go_on; ++a) go_on = paint(a, b);
            }
            if (!go_on) {
                close(handle);
                return false;
            }
            close(handle);
        }
    }
    return true;
}

}  // namespace morvex_test

#endif
