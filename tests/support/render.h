// Painting one frame through the exported functions, as a host does.
#ifndef MORVEX_TESTS_SUPPORT_RENDER_H
#define MORVEX_TESTS_SUPPORT_RENDER_H

#include "morvex/npi.h"
#include "support/frame_check.h"

namespace morvex_test {

struct Rendered {
    int result;
    FrameBuffer frame;
};

inline Rendered Render(const Picture& from, const Picture& to, int index, std::uint32_t a, std::uint32_t b)
{
    const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
    EXPECT_NE(handle, 0u);
    Rendered r{NPI_FAILED, FrameBuffer(from.bytes.size())};
    if (handle == 0) return r;
    EXPECT_EQ(npiGetFrame(handle, 0, 0, nullptr), static_cast<int>(from.bytes.size()));
    r.result = npiGetFrame(handle, a, b, r.frame.data());
    npiCloseHandle(handle);
    return r;
}

}  // namespace morvex_test

#endif
