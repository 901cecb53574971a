// The ways of writing a frame's rows write the same bytes, and only those;
// the probe that chooses among them leaves everything but the pixel bytes
// alone; the choice is made once and can be forced.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/pictures/row_stores.h"
#include "engine/executors/fast/write_policy.h"
#include "engine/executors/fast/write_probe.h"
#include "support/random.h"

namespace {

using morvex::StoreKind;
using morvex::WritePolicy;
using morvex_test::TestRandom;

std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint32_t seed)
{
    std::vector<std::uint8_t> v(bytes);
    TestRandom random(seed);
    for (auto& b : v) b = random.Byte();
    return v;
}

// Destination offsets across a cache line and lengths around the block and
// line sizes: the edges where a store could be missed, doubled or spill.
constexpr std::size_t kOffsets[] = {0, 1, 3, 15, 16, 33, 63};
constexpr std::size_t kLengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 130, 191, 1000, 5761};
constexpr std::size_t kGuard = 64;

// The 16-byte blend as a plain function, beside the 32-byte one.
void BlendNarrow(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* mask,
                 std::size_t bytes, StoreKind stores, bool opaque, const std::uint8_t* from_ahead,
                 const std::uint8_t* to_ahead)
{
    morvex::BlendSpanNarrow(dst, from, to, mask, bytes, stores, opaque, from_ahead, to_ahead);
}

TEST(RowStores, EveryWayWritesTheSpanAndNothingElse)
{
    const StoreKind kinds[] = {StoreKind::kOrdinary, StoreKind::kStreaming};
    const auto from = Pattern(6000, 1), to = Pattern(6000, 2), mask_bytes = Pattern(6000, 3);
    std::vector<std::uint8_t> mask(mask_bytes.size());
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = mask_bytes[i] < 128 ? 0xFF : 0x00;
    for (const bool opaque : {false, true}) {
        for (const StoreKind kind : kinds) {
            for (const std::size_t offset : kOffsets) {
                for (std::size_t length : kLengths) {
                    if (opaque) length &= ~std::size_t{3};  // whole 4-byte pixels
                    // 64-byte aligned storage, so that `offset` is the offset in a line.
                    std::vector<std::uint8_t> storage(2 * kGuard + 64 + length + kGuard);
                    const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
                    const std::size_t at = ((64 - (base & 63)) & 63) + kGuard + offset;
                    const auto before = Pattern(storage.size(), 4);
                    const std::string what = std::string(opaque ? "opaque, " : "") +
                                             (kind == StoreKind::kStreaming ? "streaming" : "ordinary") +
                                             ", offset " + std::to_string(offset) + ", length " +
                                             std::to_string(length);

                    std::vector<std::uint8_t> expected = before;
                    for (std::size_t i = 0; i < length; ++i)
                        expected[at + i] = opaque && i % 4 == 3 ? 0xFF : from[7 + i];
                    // Asked for ahead or not, with a row ahead elsewhere in
                    // the picture: the copy loop differs, the bytes must not.
                    for (const std::uint8_t* ahead : {static_cast<const std::uint8_t*>(nullptr), to.data() + 9}) {
                        storage = before;
                        if (ahead == nullptr)
                            morvex::CopySpan(storage.data() + at, from.data() + 7, length, kind, opaque);
                        else
                            morvex::CopySpanAhead(storage.data() + at, from.data() + 7, length, kind, opaque, ahead);
                        morvex::StoreFence();
                        EXPECT_EQ(storage, expected) << "copy, " << what << (ahead != nullptr ? ", asked ahead" : "");
                    }

                    expected = before;
                    for (std::size_t i = 0; i < length; ++i)
                        expected[at + i] = opaque && i % 4 == 3 ? 0xFF : mask[5 + i] != 0 ? from[5 + i] : to[5 + i];
                    // 16-byte blocks, and 32-byte ones where the processor has them.
                    for (const bool wide : {false, true}) {
                        if (wide && !morvex::WideBlendsAvailable()) continue;
                        const auto blend = wide ? morvex::BlendSpanWide : BlendNarrow;
                        for (const bool ahead : {false, true}) {
                            storage = before;
                            blend(storage.data() + at, from.data() + 5, to.data() + 5, mask.data() + 5, length, kind,
                                  opaque, ahead ? to.data() + 11 : nullptr, ahead ? from.data() + 13 : nullptr);
                            morvex::StoreFence();
                            EXPECT_EQ(storage, expected) << (wide ? "wide " : "") << "blend, " << what
                                                         << (ahead ? ", asked ahead" : "");
                        }
                    }
                }
            }
        }
    }
}

// A blank canvas's row padding belongs to the host: the probe writes the
// pixel bytes of each row only.
TEST(WriteProbe, TouchesOnlyThePixelBytesOfEachRow)
{
    constexpr std::size_t kRowBytes = 3 * 301, kStride = kRowBytes + 5;
    constexpr std::int64_t kRows = 40;
    const auto from = Pattern(kStride * kRows, 1), to = Pattern(kStride * kRows, 2);
    const auto before = Pattern(kStride * kRows, 3);
    std::vector<std::uint8_t> canvas = before;
    const morvex::ProbeFrame frame{canvas.data(), from.data(), to.data(), kStride, kStride, kStride, kRowBytes, kRows};
    morvex::MeasureWritePolicy(frame);
    for (std::int64_t k = 0; k < kRows; ++k) {
        const std::size_t padding = static_cast<std::size_t>(k) * kStride + kRowBytes;
        EXPECT_EQ(0, std::memcmp(canvas.data() + padding, before.data() + padding, kStride - kRowBytes)) << "row " << k;
    }
}

TEST(WritePolicyText, NamesEveryWay)
{
    struct Case {
        const char* text;
        bool known, measure;
        WritePolicy policy;
    };
    const Case cases[] = {
        {"measure", true, true, {}},
        {"", true, true, {}},
        {"ordinary", true, false, {StoreKind::kOrdinary, false, StoreKind::kOrdinary, false}},
        {"ordinary,prefetch", true, false, {StoreKind::kOrdinary, true, StoreKind::kOrdinary, false}},
        {"streaming", true, false, {StoreKind::kStreaming, false, StoreKind::kStreaming, false}},
        {"streaming-spans,prefetch", true, false, {StoreKind::kStreaming, true, StoreKind::kOrdinary, false}},
        {"streaming-blends", true, false, {StoreKind::kOrdinary, false, StoreKind::kStreaming, false}},
        {"streaming,blended-runs,prefetch", true, false, {StoreKind::kStreaming, true, StoreKind::kStreaming, true}},
        {"streaming,", false, false, {}},
        {"stream", false, false, {}},
        {"ordinary,prefetch,prefetch", false, false, {}},
        {"ordinary,prefetched", false, false, {}},
    };
    for (const Case& c : cases) {
        WritePolicy policy;
        bool measure = false;
        ASSERT_EQ(c.known, morvex::ParseWritePolicy(c.text, &policy, &measure)) << c.text;
        if (!c.known) continue;
        EXPECT_EQ(c.measure, measure) << c.text;
        if (!c.measure) EXPECT_TRUE(policy == c.policy) << c.text;
    }
}

// A frame of a size class seen for the first time by several threads at
// once: one measures, every thread gets a policy, and every later call the
// same one; a forced policy overrides it and measuring resumes after.
TEST(ChooseWritePolicy, DecidesOncePerSizeAndCanBeForced)
{
    constexpr std::size_t kRowBytes = 3 * 1000;
    constexpr std::int64_t kRows = 700;  // 2.1 MB, beyond kProbeMinBytes
    const auto from = Pattern(kRowBytes * kRows, 1), to = Pattern(kRowBytes * kRows, 2);
    std::vector<std::vector<std::uint8_t>> canvases(4, std::vector<std::uint8_t>(kRowBytes * kRows));
    auto frame = [&](std::size_t i) {
        return morvex::ProbeFrame{canvases[i].data(), from.data(), to.data(), kRowBytes, kRowBytes, kRowBytes,
                                  kRowBytes, kRows};
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < canvases.size(); ++i)
        threads.emplace_back([&, i] { morvex::ChooseWritePolicy(frame(i)); });
    for (auto& t : threads) t.join();
    const WritePolicy decided = morvex::ChooseWritePolicy(frame(0));
    EXPECT_TRUE(morvex::ChooseWritePolicy(frame(1)) == decided);

    for (int i = 0; i < morvex::kWritePolicyCount; ++i) {
        const WritePolicy forced = morvex::WritePolicyByIndex(i);
        morvex::ForceWritePolicy(&forced);
        EXPECT_TRUE(morvex::ChooseWritePolicy(frame(0)) == forced) << morvex::WritePolicyName(forced);
    }
    morvex::ForceWritePolicy(nullptr);
    EXPECT_TRUE(morvex::ChooseWritePolicy(frame(0)) == decided);

    // Small frames are not measured: the canvas is left alone.
    std::vector<std::uint8_t> small(3 * 100 * 100, 0x5A);
    const morvex::ProbeFrame tiny{small.data(), from.data(), to.data(), 300, 300, 300, 300, 100};
    EXPECT_TRUE(morvex::ChooseWritePolicy(tiny) == WritePolicy{});
    EXPECT_EQ(std::vector<std::uint8_t>(small.size(), 0x5A), small);
}

}  // namespace
