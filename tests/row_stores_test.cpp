// The row stores of every instruction set this build has and this
// processor runs write the span and nothing else, whatever the stores and
// whether rows ahead are asked for: at destination offsets across a cache
// line and lengths around the block and line sizes, the edges where a store
// could be missed, doubled or spill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/executors/fast/row_stores.h"
#include "support/random.h"

namespace {

using morvex::StoreKind;
using morvex_test::TestRandom;

std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint32_t seed)
{
    std::vector<std::uint8_t> v(bytes);
    TestRandom random(seed);
    for (auto& b : v) b = random.Byte();
    return v;
}

constexpr std::size_t kOffsets[] = {0, 1, 3, 15, 16, 33, 63};
constexpr std::size_t kLengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 130, 191, 1000, 5761};
constexpr std::size_t kGuard = 64;

template <class Stores>
void ExpectEveryRunWritten(const char* name)
{
    const auto from = Pattern(6000, 1), to = Pattern(6000, 2), mask_bytes = Pattern(6000, 3);
    std::vector<std::uint8_t> mask(mask_bytes.size());
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = mask_bytes[i] < 128 ? 0xFF : 0x00;
    for (const bool opaque : {false, true}) {
        for (const StoreKind kind : {StoreKind::kOrdinary, StoreKind::kStreaming}) {
            for (const std::size_t offset : kOffsets) {
                for (std::size_t length : kLengths) {
                    if (opaque) length &= ~std::size_t{3};  // whole 4-byte pixels
                    // 64-byte aligned storage, so that `offset` is the offset in a line.
                    std::vector<std::uint8_t> storage(2 * kGuard + 64 + length + kGuard);
                    const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
                    const std::size_t at = ((64 - (base & 63)) & 63) + kGuard + offset;
                    const auto before = Pattern(storage.size(), 4);
                    const std::string what = std::string(name) + (opaque ? ", opaque, " : ", ") +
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
                        Stores::Copy(storage.data() + at, from.data() + 7, length, kind, opaque, ahead);
                        Stores::Fence();
                        EXPECT_EQ(storage, expected) << "copy, " << what << (ahead != nullptr ? ", asked ahead" : "");
                    }

                    expected = before;
                    for (std::size_t i = 0; i < length; ++i)
                        expected[at + i] = opaque && i % 4 == 3 ? 0xFF : mask[5 + i] != 0 ? from[5 + i] : to[5 + i];
                    for (const bool ahead : {false, true})
                        for (const bool from_memory : {false, true}) {
                            storage = before;
                            Stores::Blend(storage.data() + at, from.data() + 5, to.data() + 5, mask.data() + 5, length,
                                          kind, opaque, ahead ? to.data() + 11 : nullptr,
                                          ahead ? from.data() + 13 : nullptr, from_memory);
                            Stores::Fence();
                            EXPECT_EQ(storage, expected) << "blend, " << what << (ahead ? ", asked ahead" : "")
                                                         << (from_memory ? ", from memory" : "");
                        }
                }
            }
        }
    }
}

TEST(RowStores, EverySetWritesTheSpanAndNothingElse)
{
    using namespace morvex;
#define MORVEX_CHECK(Stores) \
    if (ProcessorHas(Stores::kSet)) ExpectEveryRunWritten<Stores>(#Stores);
    MORVEX_FOR_EVERY_ROW_STORES(MORVEX_CHECK)
#undef MORVEX_CHECK
}

}  // namespace
