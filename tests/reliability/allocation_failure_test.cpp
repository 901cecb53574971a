// Allocation failure, injected through this executable's own allocation
// functions (allocation_injection.cpp), which the statically linked core
// uses too.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "morvex/npi.h"
#include "plugin/handle_registry.h"
#include "plugin/transition_handle.h"
#include "reliability/allocation_injection.h"
#include "reliability/picture_model.h"

namespace {

using morvex_test::Injection;
using morvex_test::LiveBlocks;

constexpr std::uint64_t kFailNothing = 0;
constexpr std::uint64_t kFailEverything = ~std::uint64_t{0};

// Fails attempt k and, with `and_later`, every attempt after it.
std::uint64_t FailAttempt(long k, bool and_later)
{
    const std::uint64_t bit = std::uint64_t{1} << (k - 1);
    return and_later ? ~(bit - 1) : bit;
}

struct PicturePair {
    const char* name;
    morvex_test::Header from, to;
    std::int32_t index;
};

std::vector<PicturePair> Pairs()
{
    using morvex_test::Picture24;
    morvex_test::Header long_header = Picture24(9, 7);
    long_header.size = 124;
    long_header.clr_used = 3;
    morvex_test::Header deep = Picture24(5, 4);
    deep.bit_count = 32;
    return {
        {"equal 24-bit pictures", Picture24(3, 2), Picture24(3, 2), 0},
        {"different sizes and storage orders", Picture24(127, 64), Picture24(5, -4), 4},
        {"long header with a colour table", long_header, Picture24(9, 7), 13},
        {"32-bit to-picture", Picture24(5, 4), deep, 20},
    };
}

TEST(AllocationFailure, EveryAllocationOfInitializeFailingLeavesNothingBehind)
{
    for (const PicturePair& pair : Pairs()) {
        SCOPED_TRACE(pair.name);
        const auto from = morvex_test::MakePicture(pair.from, 1);
        const auto to = morvex_test::MakePicture(pair.to, 2);

        // Counted from just before each call (gtest's traces hold blocks).
        long allocations;
        long before = LiveBlocks();
        {
            Injection count(kFailNothing);
            const NpiHandle handle = npiInitialize(from.data(), to.data(), pair.index);
            allocations = count.attempts_made();
            ASSERT_NE(handle, 0u);
            npiCloseHandle(handle);
        }
        ASSERT_GT(allocations, 0);
        ASSERT_LT(allocations, 63);
        EXPECT_EQ(LiveBlocks(), before) << "a handle closed normally leaked";

        for (long k = 1; k <= allocations; ++k) {
            for (bool and_later : {false, true}) {
                SCOPED_TRACE(testing::Message() << "attempt " << k << (and_later ? " and later" : " alone"));
                NpiHandle handle;
                before = LiveBlocks();
                errno = 0;
                {
                    Injection fail(FailAttempt(k, and_later));
                    handle = npiInitialize(from.data(), to.data(), pair.index);
                }
                EXPECT_EQ(handle, 0u);
                EXPECT_EQ(errno, ENOMEM) << "the refusal's cause";
                if (handle != 0) npiCloseHandle(handle);
                EXPECT_EQ(LiveBlocks(), before);
            }
        }
    }
}

// Painting takes no memory at all, so it paints the same frames when every
// allocation would fail.
TEST(AllocationFailure, GetFrameAllocatesNothing)
{
    const auto from = morvex_test::MakePicture(morvex_test::Picture24(13, 9), 3);
    const auto to = morvex_test::MakePicture(morvex_test::Picture24(13, -9), 4);
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        SCOPED_TRACE(index);
        const NpiHandle handle = npiInitialize(from.data(), to.data(), index);
        ASSERT_NE(handle, 0u);
        const auto size = static_cast<std::size_t>(npiGetFrame(handle, 0, 0, nullptr));
        const std::uint32_t b = morvex::kTransitionList[index].max_frames;
        for (std::uint32_t a = 0; a < b; a += 5) {
            std::vector<std::uint8_t> expected(size, 0), painted(size, 0);
            ASSERT_EQ(npiGetFrame(handle, a, b, expected.data()), NPI_OK);
            Injection fail(kFailEverything);
            EXPECT_EQ(npiGetFrame(handle, a, b, painted.data()), NPI_OK);
            EXPECT_EQ(fail.attempts_made(), 0);
            EXPECT_EQ(painted, expected);
        }
        npiCloseHandle(handle);
    }
}

// A closed handle's memory stays while a call still uses it and goes with
// the last one (counted here, by the blocks held): two calls in flight,
// held open where npiGetFrame holds a handle, then the close, then the two
// ending one after the other.
TEST(AllocationFailure, AClosedHandleIsFreedWhenItsLastCallEnds)
{
    const auto from = morvex_test::MakePicture(morvex_test::Picture24(7, 5), 8);
    const auto to = morvex_test::MakePicture(morvex_test::Picture24(7, -5), 9);
    const long before = LiveBlocks();
    const NpiHandle handle = npiInitialize(from.data(), to.data(), 3);
    ASSERT_NE(handle, 0u);
    const long held = LiveBlocks();
    std::optional<morvex::HandleInUse> first(std::in_place, handle), second(std::in_place, handle);
    ASSERT_NE(first->get(), nullptr);
    npiCloseHandle(handle);
    EXPECT_EQ(LiveBlocks(), held) << "freed while two calls use it";
    first.reset();
    EXPECT_EQ(LiveBlocks(), held) << "freed while a call still uses it";
    EXPECT_EQ(std::memcmp(second->get()->from_image, from.data(), from.size()), 0);
    second.reset();
    EXPECT_EQ(LiveBlocks(), before) << "kept after its last call ended";
}

// A refused frame (bad frame numbers) or a failed one (a picture the
// transition cannot draw) changes nothing in the handle: it goes on
// answering and painting as before, and closes without a leak.
TEST(AllocationFailure, FailedFramesLeaveTheHandleUsable)
{
    const auto from = morvex_test::MakePicture(morvex_test::Picture24(11, 6), 5);
    const auto to = morvex_test::MakePicture(morvex_test::Picture24(11, 6), 6);
    morvex_test::Header deep_header = morvex_test::Picture24(11, 6);
    deep_header.bit_count = 32;
    const auto deep = morvex_test::MakePicture(deep_header, 7);
    const std::size_t size = from.size();
    std::vector<std::uint8_t> first(size, 0), later(size, 0);
    const long before = LiveBlocks();

    // Slide in: painted frames are the same before and after refusals.
    const NpiHandle good = npiInitialize(from.data(), to.data(), 0);
    ASSERT_NE(good, 0u);
    ASSERT_EQ(npiGetFrame(good, 0, 0, nullptr), static_cast<std::int32_t>(size));
    ASSERT_EQ(npiGetFrame(good, 4, 9, first.data()), NPI_OK);
    EXPECT_EQ(npiGetFrame(good, 9, 9, later.data()), NPI_OUT_OF_RANGE);
    EXPECT_EQ(npiGetFrame(good, 0, 32, later.data()), NPI_OUT_OF_RANGE);
    EXPECT_EQ(npiGetFrame(good, 0xFFFFFFFFu, 0xFFFFFFFFu, later.data()), NPI_OUT_OF_RANGE);
    std::fill(later.begin(), later.end(), 0);
    EXPECT_EQ(npiGetFrame(good, 4, 9, later.data()), NPI_OK);
    EXPECT_EQ(later, first);
    npiCloseHandle(good);
    EXPECT_EQ(LiveBlocks(), before);

    // Slide in to a 32-bit picture fails every frame, and keeps failing
    // the same way with its copies intact.
    const NpiHandle failing_handle = npiInitialize(from.data(), deep.data(), 0);
    ASSERT_NE(failing_handle, 0u);
    for (std::uint32_t a : {0u, 15u, 30u}) {
        EXPECT_EQ(npiGetFrame(failing_handle, a, 31, first.data()), NPI_FAILED);
        EXPECT_EQ(npiGetFrame(failing_handle, a, 31, nullptr), static_cast<std::int32_t>(size));
    }
    const auto* held = reinterpret_cast<const morvex::TransitionHandle*>(failing_handle);
    EXPECT_EQ(std::memcmp(held->from_image, from.data(), from.size()), 0);
    EXPECT_EQ(std::memcmp(held->to_image, deep.data(), deep.size()), 0);
    npiCloseHandle(failing_handle);
    EXPECT_EQ(LiveBlocks(), before);
}

}  // namespace
