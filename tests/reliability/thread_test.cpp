// Concurrency: one handle serving many threads at once, and many handles
// created, used and closed at once, give exactly the frames a single thread
// paints; a handle closed while threads paint with it harms none of them;
// every call of the interface runs at the same time as every other. Run
// under ThreadSanitizer (native-tsan preset) this also shows that the calls
// share no unsynchronised state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "morvex/npi.h"
#include "plugin/handle_registry.h"
#include "plugin/paint_frame.h"
#include "reliability/picture_model.h"

namespace {

using Frame = std::vector<std::uint8_t>;
using FrameId = std::pair<std::uint32_t, std::uint32_t>;  // a, b

// Pictures in opposite storage orders, with padded rows.
const std::vector<std::uint8_t>& FromPicture()
{
    static const auto picture = morvex_test::MakePicture(morvex_test::Picture24(37, 23), 11);
    return picture;
}
const std::vector<std::uint8_t>& ToPicture()
{
    static const auto picture = morvex_test::MakePicture(morvex_test::Picture24(37, -23), 12);
    return picture;
}

// Frame counts every transition accepts: up to the smallest frame limit.
std::vector<FrameId> FramesToPaint()
{
    std::uint32_t limit = NPI_MAX_FRAMES;
    for (const morvex::TransitionListing& t : morvex::kTransitionList) limit = std::min<std::uint32_t>(limit, t.max_frames);
    std::vector<FrameId> frames;
    for (std::uint32_t b : {1u, std::min(2u, limit), std::min(9u, limit), limit})
        for (std::uint32_t a = 0; a < b; ++a) frames.emplace_back(a, b);
    return frames;
}

Frame Paint(NpiHandle handle, FrameId id)
{
    const std::int32_t size = npiGetFrame(handle, 0, 0, nullptr);
    Frame frame(static_cast<std::size_t>(size), 0x5A);
    if (npiGetFrame(handle, id.first, id.second, frame.data()) != NPI_OK) frame.clear();
    return frame;
}

// Frames of every transition painted one after another on this thread.
const std::vector<std::vector<Frame>>& SerialFrames()
{
    static const std::vector<std::vector<Frame>> frames = [] {
        std::vector<std::vector<Frame>> all(NPI_TRANSITION_COUNT);
        for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
            const NpiHandle handle = npiInitialize(FromPicture().data(), ToPicture().data(), index);
            for (const FrameId& id : FramesToPaint()) all[static_cast<std::size_t>(index)].push_back(Paint(handle, id));
            npiCloseHandle(handle);
        }
        return all;
    }();
    return frames;
}

// Holds every thread until all have started, so that their calls overlap.
class StartLine {
public:
    explicit StartLine(int count) : waiting_(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) cv_.notify_all();
        else cv_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int waiting_;
};

// Paints every frame of the handle starting at a thread's own offset, and
// counts the frames that differ from the serial ones.
int CountDifferentFrames(NpiHandle handle, std::int32_t index, std::size_t offset)
{
    const std::vector<FrameId> ids = FramesToPaint();
    const std::vector<Frame>& serial = SerialFrames()[static_cast<std::size_t>(index)];
    int different = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t k = (i + offset) % ids.size();
        if (Paint(handle, ids[k]) != serial[k]) ++different;
    }
    return different;
}

constexpr int kThreads = 8;

TEST(Threads, OneHandlePaintsTheSerialFramesOnManyThreadsAtOnce)
{
    ASSERT_FALSE(SerialFrames()[0][0].empty());
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        SCOPED_TRACE(index);
        const NpiHandle handle = npiInitialize(FromPicture().data(), ToPicture().data(), index);
        ASSERT_NE(handle, 0u);
        std::atomic<int> different{0};
        StartLine start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.ArriveAndWait();
                different += CountDifferentFrames(handle, index, static_cast<std::size_t>(t) * 13);
            });
        for (std::thread& thread : threads) thread.join();
        npiCloseHandle(handle);
        EXPECT_EQ(different.load(), 0);
    }
}

TEST(Threads, ManyHandlesCreatedUsedAndClosedAtOnceGiveTheSerialFrames)
{
    ASSERT_FALSE(SerialFrames()[0][0].empty());
    std::atomic<int> different{0}, refused{0};
    StartLine start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.ArriveAndWait();
            // Each thread walks all transitions from its own starting point,
            // two handles at a time.
            for (std::int32_t i = 0; i < NPI_TRANSITION_COUNT; ++i) {
                const std::int32_t index = (i + 5 * t) % NPI_TRANSITION_COUNT;
                const std::int32_t other = (index + 10) % NPI_TRANSITION_COUNT;
                const NpiHandle first = npiInitialize(FromPicture().data(), ToPicture().data(), index);
                const NpiHandle second = npiInitialize(FromPicture().data(), ToPicture().data(), other);
                if (first == 0 || second == 0) {
                    ++refused;
                } else {
                    different += CountDifferentFrames(first, index, static_cast<std::size_t>(t));
                    different += CountDifferentFrames(second, other, static_cast<std::size_t>(t) * 3);
                }
                npiCloseHandle(second);
                npiCloseHandle(first);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(different.load(), 0);
}


// Closing a handle while other threads paint with it is the host's error,
// yet no call may crash or corrupt: each paint either finishes with the
// serial frame or answers 3, and once one has answered 3 every later one
// does. (AddressSanitizer would see a paint reading a destroyed handle.)
TEST(Threads, AHandleClosedWhileOthersPaintWithItLetsEachPaintFinishOrAnswer3)
{
    const std::vector<FrameId> ids = FramesToPaint();
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        SCOPED_TRACE(index);
        const std::vector<Frame>& serial = SerialFrames()[static_cast<std::size_t>(index)];
        const NpiHandle handle = npiInitialize(FromPicture().data(), ToPicture().data(), index);
        ASSERT_NE(handle, 0u);
        std::atomic<int> painting{0}, wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                Frame frame(serial[0].size());
                bool closed = false;
                for (std::size_t i = 0; i < 4 * ids.size(); ++i) {
                    const std::size_t k = (i + static_cast<std::size_t>(t) * 7) % ids.size();
                    std::fill(frame.begin(), frame.end(), std::uint8_t{0x5A});  // as the serial frames were
                    const std::int32_t code = npiGetFrame(handle, ids[k].first, ids[k].second, frame.data());
                    if (i == 0) ++painting;
                    if (code == NPI_NO_HANDLE) closed = true;
                    else if (closed || code != NPI_OK || frame != serial[k]) ++wrong;
                }
            });
        while (painting.load() < kThreads) std::this_thread::yield();
        npiCloseHandle(handle);
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

// A call made once npiCloseHandle has returned finds no handle, even while
// a paint that found the handle before the close is still running; that
// paint completes with its frame. The paint in flight is held open on its
// own thread where npiGetFrame holds a handle (found and marked in use),
// until the calls after the close have been answered.
TEST(Threads, ACallAfterCloseHasReturnedFindsNoHandleWhileAPaintIsInFlight)
{
    const std::vector<FrameId> ids = FramesToPaint();
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        SCOPED_TRACE(index);
        const std::size_t k = static_cast<std::size_t>(index) * 7 % ids.size();
        const Frame& serial = SerialFrames()[static_cast<std::size_t>(index)][k];
        const NpiHandle handle = npiInitialize(FromPicture().data(), ToPicture().data(), index);
        ASSERT_NE(handle, 0u);
        std::promise<void> found, answered;
        Frame in_flight(serial.size(), 0x5A);
        std::int32_t painted = 0;
        std::thread painter([&] {
            const morvex::HandleInUse in_use(handle);
            found.set_value();
            answered.get_future().wait();
            const morvex::TransitionHandle* object = in_use.get();
            if (object == nullptr) return;
            painted = morvex::PaintFrame(*object->entry, in_flight.data(), object->from_image, object->to_image,
                                         ids[k].first, ids[k].second);
        });
        found.get_future().wait();
        npiCloseHandle(handle);
        Frame after(serial.size(), 0x5A);
        EXPECT_EQ(npiGetFrame(handle, ids[k].first, ids[k].second, after.data()), NPI_NO_HANDLE);
        EXPECT_EQ(npiGetFrame(handle, ids[k].first, ids[k].second, nullptr), NPI_OK);  // not the frame size
        EXPECT_EQ(after, Frame(serial.size(), 0x5A)) << "a call after the close painted";
        answered.set_value();
        painter.join();
        EXPECT_NE(painted, 0);
        EXPECT_EQ(in_flight, serial) << "the paint in flight";
    }
}

// Every call of the interface at the same time: the describing calls,
// handles made, used and closed, one handle painted on several threads,
// and values that are no handle, each answering as it does alone.
TEST(Threads, EveryCallRunsAtTheSameTimeAsEveryOther)
{
    constexpr int kRounds = 40;
    const std::vector<Frame>& serial = SerialFrames()[13];
    const NpiHandle shared = npiInitialize(FromPicture().data(), ToPicture().data(), 13);
    ASSERT_NE(shared, 0u);
    const std::vector<FrameId> ids = FramesToPaint();
    std::atomic<int> wrong{0};
    auto expect = [&](bool ok) {
        if (!ok) ++wrong;
    };
    const std::vector<std::function<void(int)>> callers = {
        [&](int) { expect(npiGetSupportedVer() == NPI_SUPPORTED_VERSION && npiConfigDialog(0, 0) == 0); },
        [&](int) {
            char text[NPI_COPYRIGHT_SIZE];
            expect(npiGetCopyright(text, sizeof text) == NPI_OK && std::string(text) == "Copyright (C) 2026 Morvex");
        },
        [&](int round) {
            TransitionInfo info;
            const std::int32_t index = round % NPI_TRANSITION_COUNT;
            expect(npiGetTransitionInfo(index, &info) == NPI_OK &&
                   info.max_frames == morvex::kTransitionList[index].max_frames);
        },
        [&](int round) {
            const std::int32_t index = round % NPI_TRANSITION_COUNT;
            const NpiHandle own = npiInitialize(FromPicture().data(), ToPicture().data(), index);
            const std::size_t k = static_cast<std::size_t>(round) % ids.size();
            expect(own != 0 && Paint(own, ids[k]) == SerialFrames()[static_cast<std::size_t>(index)][k]);
            npiCloseHandle(own);
            npiCloseHandle(own);  // twice: ignored
        },
        [&](int round) {
            const std::size_t k = static_cast<std::size_t>(round * 5) % ids.size();
            expect(Paint(shared, ids[k]) == serial[k]);
        },
        [&](int round) {
            const std::size_t k = static_cast<std::size_t>(round * 3) % ids.size();
            expect(Paint(shared, ids[k]) == serial[k]);
        },
        [&](int) {
            std::uint8_t buffer[16];
            const NpiHandle garbage[] = {1, shared + 4, reinterpret_cast<NpiHandle>(buffer)};
            for (NpiHandle value : garbage) {
                expect(npiGetFrame(value, 0, 1, buffer) == NPI_NO_HANDLE);
                npiCloseHandle(value);
            }
        },
    };
    StartLine start(static_cast<int>(callers.size()));
    std::vector<std::thread> threads;
    for (const auto& caller : callers)
        threads.emplace_back([&] {
            start.ArriveAndWait();
            for (int round = 0; round < kRounds; ++round) caller(round);
        });
    for (std::thread& thread : threads) thread.join();
    npiCloseHandle(shared);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
