// Painting one frame through the exported functions, as a host does; the
// same frame is painted by the plain executor alone too, and the two must
// agree to the byte, so every case checks both executors.
#ifndef MORVEX_TESTS_SUPPORT_RENDER_H
#define MORVEX_TESTS_SUPPORT_RENDER_H

#include "morvex/npi.h"
#include "support/forced_frame.h"
#include "support/frame_check.h"

namespace morvex_test {

namespace detail {
inline void NoTransitionWithThatGeometry() {}  // not constexpr: stops the build
}  // namespace detail

// The catalogue index of the transition painted by `routine` ("CircleIn");
// a name the catalogue lacks does not compile.
constexpr int RowOf(const char* routine)
{
    const int index = morvex::TransitionIndex(routine);
    if (index < 0) detail::NoTransitionWithThatGeometry();
    return index;
}

struct Rendered {
    int result;
    FrameBuffer frame;
};

// The frame painted by the plain executor, straight from the catalogue entry.
inline Rendered RenderPlain(const Picture& from, const Picture& to, int index, std::uint32_t a, std::uint32_t b)
{
    Rendered r{NPI_FAILED, FrameBuffer(from.bytes.size())};
    const std::int32_t painted = PaintFrameWith(morvex::kPlainWriting, morvex::kTransitionCatalogue[index],
                                                r.frame.data(), from.data(), to.data(), a, b);
    r.result = painted != 0 ? NPI_OK : NPI_FAILED;
    return r;
}

inline Rendered Render(const Picture& from, const Picture& to, int index, std::uint32_t a, std::uint32_t b)
{
    const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
    EXPECT_NE(handle, 0u);
    Rendered r{NPI_FAILED, FrameBuffer(from.bytes.size())};
    if (handle == 0) return r;
    EXPECT_EQ(npiGetFrame(handle, 0, 0, nullptr), static_cast<int>(from.bytes.size()));
    r.result = npiGetFrame(handle, a, b, r.frame.data());
    npiCloseHandle(handle);
    if (a < b && b <= NPI_MAX_FRAMES) {
        const Rendered plain = RenderPlain(from, to, index, a, b);
        EXPECT_EQ(plain.result, r.result) << "the plain executor's result differs, transition " << index;
        const auto& p = plain.frame.bytes;
        const auto& e = r.frame.bytes;
        for (std::size_t i = 0; i < e.size(); ++i)
            if (p[i] != e[i]) {
                ADD_FAILURE() << "the plain executor's frame differs from the plug-in's at byte " << i
                              << ", transition " << index << ", frame " << a << " of " << b;
                break;
            }
    }
    return r;
}

}  // namespace morvex_test

#endif
