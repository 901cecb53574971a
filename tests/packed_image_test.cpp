// Size, layout and row addressing of packed pictures.
#include <gtest/gtest.h>

#include "support/test_name.h"

#include "plugin/dib/packed_image.h"
#include "support/frame_check.h"

namespace {

using morvex::DibSize;
using morvex_test::MakePicture;
using morvex_test::PictureLayout;
using morvex_test::TestName;

// size counts the whole packed picture, from the first header byte to the end of the rows;
// pixel_offset is where the rows begin. TestName turns what into the test's name, so the texts
// must differ.
struct SizeCase {
    const char* what;
    PictureLayout layout;
    std::uint64_t size;
    std::uint64_t pixel_offset;
};

class DibSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(DibSizeTest, CountsHeaderTableAndRows)
{
    const SizeCase& c = GetParam();
    std::vector<std::uint8_t> picture = MakePicture(c.layout);
    EXPECT_EQ(DibSize(picture.data()), c.size);
    EXPECT_EQ(morvex::DibPixelOffset(picture.data()), c.pixel_offset);
}

PictureLayout Layout(std::int32_t w, std::int32_t h, std::uint16_t bpp = 24)
{
    PictureLayout s;
    s.width = w;
    s.height = h;
    s.bit_count = bpp;
    return s;
}

// Overwrites four fields, so an argument left out puts back 0 colours, a 40-byte header and image
// size 0, whatever s held. With(Layout(3, 2), 0, 2) gives 40 + 2 x 4 = 48 bytes before the rows
// and 48 + 2 x 12 = 72 in total.
PictureLayout With(PictureLayout s, std::uint32_t compression, std::uint32_t colors_used = 0,
                 std::uint32_t header_size = 40, std::uint32_t size_image = 0)
{
    s.compression = compression;
    s.colors_used = colors_used;
    s.header_size = header_size;
    s.size_image = size_image;
    return s;
}

// Rows round up to a multiple of 4 bytes: 33 one-bit pixels need 5 bytes and take 8, 5 pixels of
// 24 bits need 15 and take 16. Compression 3 puts 12 bytes of masks after a 40-byte header (52),
// while the 124-byte header already holds them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibSizeTest,
    testing::Values(
        SizeCase{"3x2 rows padded to 12 bytes", Layout(3, 2), 64, 40},
        SizeCase{"two table entries", With(Layout(3, 2), 0, 2), 72, 48},
        SizeCase{"8-bit default table of 256", Layout(3, 2, 8), 40 + 1024 + 8, 40 + 1024},
        SizeCase{"1-bit default table of 2", Layout(33, 1, 1), 40 + 8 + 8, 48},
        SizeCase{"bit fields after a 40-byte header", With(Layout(3, 2), 3), 52 + 24, 52},
        SizeCase{"bit fields inside a longer header", With(Layout(3, 2), 3, 0, 124), 124 + 24, 124},
        SizeCase{"compressed: biSizeImage counts", With(Layout(3, 2), 4, 0, 40, 10), 50, 40},
        SizeCase{"top-down counts the absolute height", [] { auto s = Layout(5, 7); s.top_down = true; return s; }(),
                 40 + 7 * 16, 40},
        SizeCase{"zero width", Layout(0, 9), 40, 40}),
    [](const testing::TestParamInfo<SizeCase>& info) { return TestName(info.param.what); });

// Headers whose size cannot be computed, or would not fit in 32 bits, are
// recognised instead of wrapping around.
TEST(DibSize, RefusesOrWidensImpossibleHeaders)
{
    // Just the 40 header bytes exist, with no table or rows behind them, so DibSize must not read
    // further. The checks below share this buffer, and each puts the previous bad field right
    // before spoiling another.
    std::vector<std::uint8_t> header(40, 0);
    auto put = [&](std::size_t at, std::uint32_t v) { morvex_test::PutU32(header, at, v); };
    put(0, 40);
    put(4, 3'000'000);
    put(8, 2'000'000);
    header[14] = 24;
    EXPECT_EQ(DibSize(header.data()), 40 + 2'000'000ull * 9'000'000ull);  // beyond 32 bits, exact

    put(4, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(DibSize(header.data()), morvex::kDibSizeInvalid) << "negative width";
    put(4, 3);
    // -2^31 has no positive counterpart in 32 bits, so the absolute height cannot be formed in
    // that type.
    put(8, 0x80000000u);
    EXPECT_EQ(DibSize(header.data()), morvex::kDibSizeInvalid) << "height -2^31";
    put(8, 2);
    put(0, 39);
    EXPECT_EQ(DibSize(header.data()), morvex::kDibSizeInvalid) << "header shorter than 40";
    put(0, 40);
    put(32, 0xFFFFFFFFu);
    EXPECT_EQ(DibSize(header.data()), 40 + 4ull * 0xFFFFFFFFull + 2 * 12) << "huge colour table";
}

TEST(DibLayout, OnlyUncompressed24BitPicturesAreDrawable)
{
    struct Case {
        PictureLayout layout;
        bool drawable;
    } cases[] = {
        {Layout(3, 2), true},
        {With(Layout(3, 2), 3), true},
        {With(Layout(3, 2), 4, 0, 40, 10), false},  // run-length coded rows
        {With(Layout(3, 2), 1, 0, 40, 10), false},
        {Layout(3, 2, 32), false},
        {Layout(3, 2, 8), false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> picture = MakePicture(c.layout);
        morvex::DibLayout g;
        EXPECT_EQ(morvex::ReadDibLayout(picture.data(), &g), c.drawable)
            << "bpp " << c.layout.bit_count << " compression " << c.layout.compression;
    }
}

// Picture row 0 is the top in either storage order; rows start after the
// colour table.
TEST(DibLayout, AddressesRowsInBothOrdersPastTheColourTable)
{
    for (bool top_down : {false, true}) {
        // Three table entries of 4 bytes move the rows from 40 to 52; 5 pixels need 15 bytes,
        // padded to a stride of 16.
        PictureLayout s = With(Layout(5, 4), 0, 3);
        s.top_down = top_down;
        morvex_test::Picture picture(s);
        morvex::DibLayout g;
        ASSERT_TRUE(morvex::ReadDibLayout(picture.data(), &g));
        EXPECT_EQ(g.stride, 16u);
        EXPECT_EQ(g.pixel_offset, 52u);
        // morvex::RowOffset counts from the first stored row, the test picture's from the start of
        // the header, hence the added pixel_offset. Row 0 lies at 52 when top-down and at 52 + 3 x
        // 16 = 100 when bottom-up.
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(g.pixel_offset + static_cast<std::uint64_t>(morvex::RowOffset(morvex::PixelLayout(g), y)),
                      picture.RowOffset(y))
                << "top_down " << top_down << " row " << y;
    }
}

}  // namespace
