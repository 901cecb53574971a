// The header's npiDibSize against the plug-in's own size rule: the same
// bytes for every picture npiInitialize accepts, 0 for every picture it
// refuses on its header.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "plugin/dib/packed_image.h"
#include "morvex/npi.h"
#include "support/random.h"
#include "support/test_pictures.h"

namespace {

// The members stand in the order the braced cases below fill them, so moving one silently changes
// what those cases mean.
struct Fields {
    std::uint32_t size;
    std::int32_t width, height;
    std::uint16_t bit_count;
    std::uint32_t compression, size_image, colors_used;
};

// Builds 40 bytes whatever f.size claims, so a size function may read only the fixed header, even
// when biSize says 124 or 2^32 - 1. Bytes not set here stay 0.
std::vector<std::uint8_t> HeaderOf(const Fields& f)
{
    std::vector<std::uint8_t> h(40, 0);
    morvex_test::PutU32(h, 0, f.size);
    morvex_test::PutU32(h, 4, static_cast<std::uint32_t>(f.width));
    morvex_test::PutU32(h, 8, static_cast<std::uint32_t>(f.height));
    // Low byte first, as in the file format: 24 gives 24, 0 and 65535 gives 255, 255.
    h[14] = static_cast<std::uint8_t>(f.bit_count);
    h[15] = static_cast<std::uint8_t>(f.bit_count >> 8);
    morvex_test::PutU32(h, 16, f.compression);
    morvex_test::PutU32(h, 20, f.size_image);
    morvex_test::PutU32(h, 32, f.colors_used);
    return h;
}

// What npiInitialize does with the header: the size it copies, or 0 when
// it refuses the picture.
std::uint32_t PluginSize(const std::vector<std::uint8_t>& header)
{
    const std::uint64_t size = morvex::DibSize(header.data());
    // The limit is the largest positive int32, because a frame size is returned as one. The
    // comparison is made in 64 bits, before the cast could cut a larger size down to a plausible
    // one.
    return size <= 0x7FFFFFFFu ? static_cast<std::uint32_t>(size) : 0;
}

TEST(DibSizeHelper, WorkedHeaders)
{
    // Rows are padded to four bytes: 3 pixels at 24 bits take 9, padded to 12, so two rows and the
    // header make 64. The cases at exactly 2^31 - 1 bytes use a 43-byte header because rows come
    // in multiples of four: 43 + 4 x 536870901. Others catch wrapped sums: 2^30 table entries take
    // 2^32 bytes, which 32-bit arithmetic would count as 0, and the 2^64 + 36 case would pass for
    // 36 bytes even in 64 bits.
    const struct {
        const char* what;
        Fields fields;
        std::uint32_t bytes;
    } cases[] = {
        {"3 x 2 at 24 bits", {40, 3, 2, 24, 0, 0, 0}, 64},
        {"3 x 2 at 24 bits, two table entries", {40, 3, 2, 24, 0, 0, 2}, 72},
        {"8 bits: 256 entries implied", {40, 4, 4, 8, 0, 0, 0}, 40 + 1024 + 16},
        {"8 bits, 16 entries stated", {40, 4, 4, 8, 0, 0, 16}, 40 + 64 + 16},
        {"4 bits: 16 entries implied", {40, 4, 4, 4, 0, 0, 0}, 40 + 64 + 16},
        {"1 bit: 2 entries implied", {40, 33, 2, 1, 0, 0, 0}, 40 + 8 + 16},
        {"0 bits: 1 entry", {40, 5, 5, 0, 0, 0, 0}, 44},
        {"24-bit bit fields: 12 mask bytes", {40, 3, -2, 24, 3, 0, 0}, 76},
        {"bit fields after a 124-byte header: no masks counted", {124, 3, 2, 32, 3, 0, 0}, 148},
        {"RLE8: biSizeImage", {40, 10, 10, 8, 1, 77, 0}, 40 + 1024 + 77},
        {"top-down", {40, 50, -30, 24, 0, 0, 0}, 40 + 152 * 30},
        {"no rows", {40, 0x7FFFFFFF, 0, 32, 0, 0, 0}, 40},
        {"exactly 2^31 - 1 bytes", {43, 536870901, 1, 32, 0, 0, 0}, 0x7FFFFFFFu},
        {"one pixel more", {43, 536870902, 1, 32, 0, 0, 0}, 0},
        {"compressed, exactly 2^31 - 1 bytes", {40, 1, 1, 24, 1, 0x7FFFFFFFu - 40, 0}, 0x7FFFFFFFu},
        {"compressed, 2^31 bytes", {40, 1, 1, 24, 1, 0x7FFFFFFFu - 39, 0}, 0},
        {"46341 x 46341 at 24 bits", {40, 46341, 46341, 24, 0, 0, 0}, 0},
        {"a row longer than 2^31 on its own", {40, 0x7FFFFFFF, 1, 65535, 0, 0, 0}, 0},
        {"2^30 rows of 2^34 - 8 bytes and 2^31 - 1 table entries: 2^64 + 36 in all",
         {40, INT32_MAX, -0x40000000, 64, 0, 0, 0x7FFFFFFF}, 0},
        {"2^30 table entries", {40, 1, 1, 24, 0, 0, 0x40000000u}, 0},
        {"header 39 bytes", {39, 1, 1, 24, 0, 0, 0}, 0},
        {"negative width", {40, -1, 1, 24, 0, 0, 0}, 0},
        {"height -2^31", {40, 1, INT32_MIN, 24, 0, 0, 0}, 0},
        {"height -(2^31 - 1), no width", {40, 0, INT32_MIN + 1, 24, 0, 0, 0}, 40},
        {"biSize 2^32 - 1", {0xFFFFFFFFu, 1, 1, 24, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        const auto header = HeaderOf(c.fields);
        // Both functions are held to the worked number, so a mistake they share still fails.
        EXPECT_EQ(npiDibSize(header.data()), c.bytes) << c.what;
        EXPECT_EQ(PluginSize(header), c.bytes) << c.what;
    }
}

// Headers of edge values in every field the size depends on.
TEST(DibSizeHelper, AgreesWithThePluginOnEdgeHeaders)
{
    const std::uint32_t sizes[] = {0, 39, 40, 41, 52, 108, 124, 4096, 0x7FFFFFFFu, 0xFFFFFFFFu};
    const std::int32_t extents[] = {0, 1, 2, 3, 31, 32, 33, 127, 46341, 65536, 0x1FFFFFFF, 0x20000000, 0x40000000,
                                    INT32_MAX, -1, -2, -33, -46341, -0x40000000, INT32_MIN + 1, INT32_MIN};
    const std::uint16_t bits[] = {0, 1, 2, 4, 7, 8, 9, 15, 16, 24, 32, 48, 64, 255, 0xFFFF};
    const std::uint32_t compressions[] = {0, 1, 2, 3, 4, 5, 6, 0xFFFFFFFFu};
    // Used for both biSizeImage and biClrUsed, so some values sit at the limit for each:
    // 0x7FFFFFD7 image bytes after a 40-byte header give 2^31 - 1, and 0x1FFFFFF6 table entries of
    // four bytes give 2^31.
    const std::uint32_t amounts[] = {0,          1,          2,          255,        256,        257,
                                     0x10000,    0x1FFFFFFF, 0x1FFFFFF6, 0x20000000, 0x3FFFFFFF, 0x40000000,
                                     0x7FFFFFD7, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    morvex_test::TestRandom random(19);
    // The table is taken by reference so that it stays an array and std::size can count it.
    const auto pick = [&random](const auto& table) {
        return table[static_cast<std::size_t>(random.Next() >> 8) % std::size(table)];
    };
    // A sample: the tables allow about 135 million combinations.
    for (int n = 0; n < 200000; ++n) {
        // Braces evaluate the picks from left to right, so the order of the draws does not depend
        // on the compiler.
        const Fields f{pick(sizes),        pick(extents), pick(extents), pick(bits),
                       pick(compressions), pick(amounts), pick(amounts)};
        const auto header = HeaderOf(f);
        ASSERT_EQ(npiDibSize(header.data()), PluginSize(header))
            << "biSize " << f.size << " width " << f.width << " height " << f.height << " bits " << f.bit_count
            << " compression " << f.compression << " biSizeImage " << f.size_image << " biClrUsed " << f.colors_used;
    }
}

}  // namespace
