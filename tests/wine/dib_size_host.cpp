// Pictures of every depth allocated exactly by the header's npiDibSize,
// each ending where a guard page (PAGE_NOACCESS) begins, and every frame
// buffer too: the DLL must take them, answer that size for a frame, and
// paint every transition without a byte read or written past a block
// (which would end the process).
//
// usage: dib_size_host MORVEX_DLL
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/random.h"
#include "support/test_pictures.h"
#include "wine/plugin_dll.h"

namespace {

// A block of `size` bytes whose last byte lies just before a page the
// process may not touch.
class GuardedBlock {
public:
    explicit GuardedBlock(std::size_t size) : size_(size)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const std::size_t page = info.dwPageSize;
        const std::size_t usable = (size + page - 1) / page * page;
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ != nullptr) VirtualProtect(base_ + usable, page, PAGE_NOACCESS, &old);
        start_ = base_ == nullptr ? nullptr : base_ + usable - size;
    }
    ~GuardedBlock()
    {
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;
    std::uint8_t* data() const { return start_; }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* start_ = nullptr;
};

struct Depth {
    const char* what;
    std::uint16_t bit_count;
    std::uint32_t compression, header_size, colors_used, size_image;
};

const Depth kDepths[] = {
    {"1 bit", 1, 0, 40, 0, 0},
    {"4 bits", 4, 0, 40, 0, 0},
    {"8 bits", 8, 0, 40, 0, 0},
    {"8 bits, 3 colours", 8, 0, 40, 3, 0},
    {"16 bits", 16, 0, 40, 0, 0},
    {"16 bits, bit fields", 16, 3, 40, 0, 0},
    {"24 bits", 24, 0, 40, 0, 0},
    {"24 bits, bit fields", 24, 3, 40, 0, 0},
    {"24 bits, 124-byte header", 24, 0, 124, 0, 0},
    {"24 bits, 2 colours", 24, 0, 40, 2, 0},
    {"32 bits", 32, 0, 40, 0, 0},
    {"32 bits, bit fields, 56-byte header", 32, 3, 56, 0, 0},
    {"8 bits, run-length", 8, 1, 40, 0, 37},
    {"4 bits, run-length", 4, 2, 40, 0, 19},
};

// A picture of this depth, header first, into `size` bytes; the bytes
// after the header seeded.
void Fill(const Depth& d, std::int32_t width, std::int32_t height, std::uint32_t seed, std::uint8_t* p,
          std::size_t size)
{
    morvex_test::TestRandom random(seed);
    for (std::size_t i = 0; i < size; ++i) p[i] = random.Byte();
    std::memset(p, 0, 40);
    const auto put = [p](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, d.header_size);
    put(4, static_cast<std::uint32_t>(width));
    put(8, static_cast<std::uint32_t>(height));
    p[12] = 1;
    p[14] = static_cast<std::uint8_t>(d.bit_count);
    put(16, d.compression);
    put(20, d.size_image);
    put(32, d.colors_used);
}

// The picture in a guarded block of exactly npiDibSize bytes.
void Fill(const Depth& d, std::int32_t width, std::int32_t height, std::uint32_t seed, GuardedBlock& block)
{
    Fill(d, width, height, seed, block.data(), block.size());
}

std::size_t SizeOf(const Depth& d, std::int32_t width, std::int32_t height)
{
    std::uint8_t header[40];
    Fill(d, width, height, 0, header, sizeof header);
    return npiDibSize(header);
}

}  // namespace

int main(int argc, char** argv)
{
    morvex_test::NpiApi api;
    const HMODULE module = morvex_test::LoadPluginFromArguments(argc, argv, "dib_size_host", &api);
    if (module == nullptr) return 1;
    int failures = 0, frames = 0;
    const Depth plain = kDepths[6];
    // A width whose rows need padding at every depth, both storage orders.
    for (const std::int32_t height : {7, -7}) {
        GuardedBlock picture24(SizeOf(plain, 13, height));
        Fill(plain, 13, height, 1, picture24);
        for (const Depth& d : kDepths) {
            const std::size_t size = SizeOf(d, 13, height);
            GuardedBlock other(size);
            Fill(d, 13, height, 2, other);
            for (int side = 0; side < 2; ++side) {  // as the to-picture, then as the from-picture
                const GuardedBlock& from = side == 0 ? picture24 : other;
                const GuardedBlock& to = side == 0 ? other : picture24;
                const std::string what = std::string(d.what) + (side == 0 ? " to-picture" : " from-picture") +
                                         (height < 0 ? ", top-down" : "");
                for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
                    const NpiHandle handle = api.initialize(from.data(), to.data(), index);
                    if (handle == 0) {
                        std::printf("FAILED: %s, transition %d: refused\n", what.c_str(), index);
                        ++failures;
                        continue;
                    }
                    const std::int32_t frame_size = api.get_frame(handle, 0, 0, nullptr);
                    if (frame_size <= 0 || static_cast<std::size_t>(frame_size) != from.size()) {
                        std::printf("FAILED: %s: frame size %d, npiDibSize %u\n", what.c_str(), frame_size,
                                    static_cast<unsigned>(from.size()));
                        ++failures;
                    } else {
                        GuardedBlock frame(static_cast<std::size_t>(frame_size));
                        for (std::uint32_t a = 0; a < 9; a += 4, ++frames) api.get_frame(handle, a, 9, frame.data());
                    }
                    api.close_handle(handle);
                }
            }
        }
    }
    FreeLibrary(module);
    std::printf("dib_size_host: %d frames into guarded buffers, %d failures\n", frames, failures);
    return failures == 0 ? 0 : 1;
}
