// BMP reading against the BMP suite: files that hold the same picture in
// different encodings decode alike, 24-bit pixels come through untouched,
// and broken files are refused with the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/render/input/bmp_reader.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

std::string Suite(const std::string& name) { return std::string(MORVEX_BMPSUITE) + "/" + name; }

// Each test that needs the suite asserts this first, so a missing folder fails with its path
// instead of as a string of unreadable files.
bool HaveSuite() { return std::filesystem::is_directory(MORVEX_BMPSUITE); }

// Pixels only, top row first, whatever the storage order.
std::vector<std::uint8_t> Pixels(const PackedPicture& p)
{
    std::vector<std::uint8_t> out;
    // Row(y) is asked for one row at a time because rows may lie in memory in either order; 3 *
    // width bytes leave out any padding after the pixels.
    for (int y = 0; y < p.height(); ++y) out.insert(out.end(), p.Row(y), p.Row(y) + 3 * p.width());
    return out;
}

PackedPicture Read(const std::string& name) { return ReadPicture(Suite(name)); }

// The first file of a pair is the reference, the second the same picture stored another way.
class SameBmpPicture : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(SameBmpPicture, DecodesToTheSamePixels)
{
    ASSERT_TRUE(HaveSuite()) << "no BMP suite at " << MORVEX_BMPSUITE;
    const PackedPicture a = Read(GetParam().first);
    const PackedPicture b = Read(GetParam().second);
    // The sizes must be compared before the bytes: pictures of 2 x 3 and 3 x 2 give pixel lists of
    // equal length, which could match by chance.
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_TRUE(Pixels(a) == Pixels(b));
}

// Seven pairs share g/pal8.bmp and four share g/rgb24.bmp, so a fault in reading one of these
// references shows up as a failure of all its pairs at once.
INSTANTIATE_TEST_SUITE_P(
    BmpSuite, SameBmpPicture,
    testing::Values(std::make_pair("g/pal8.bmp", "g/pal8topdown.bmp"),  // storage order
                    std::make_pair("g/pal8.bmp", "g/pal8os2.bmp"),      // OS/2 1.x header, 3-byte table
                    std::make_pair("g/pal8.bmp", "q/pal8os2v2-16.bmp"), // 16-byte OS/2 2.x header
                    std::make_pair("g/pal8.bmp", "g/pal8v5.bmp"),       // 124-byte header
                    std::make_pair("g/pal8.bmp", "g/pal8-0.bmp"),       // biClrUsed 0
                    std::make_pair("g/pal8.bmp", "g/pal8rle.bmp"),      // RLE8
                    std::make_pair("g/pal8.bmp", "q/pal8offs.bmp"),     // pixels after a gap
                    std::make_pair("g/pal4.bmp", "g/pal4rle.bmp"),      // RLE4
                    std::make_pair("g/rgb24.bmp", "g/rgb24pal.bmp"),    // unused colour table skipped
                    std::make_pair("g/rgb24.bmp", "g/rgb32.bmp"),       // 32-bit, implicit masks
                    std::make_pair("g/rgb24.bmp", "g/rgb32bf.bmp"),     // 32-bit bit fields
                    std::make_pair("g/rgb24.bmp", "q/rgb32-xbgr.bmp"),  // masks in a V5 header
                    std::make_pair("g/rgb16.bmp", "q/rgb16faketrns.bmp"),
                    std::make_pair("g/rgb16-565.bmp", "g/rgb16-565pal.bmp")));

TEST(BmpReader, TwentyFourBitPixelsAreTheFilesBytes)
{
    ASSERT_TRUE(HaveSuite()) << "no BMP suite at " << MORVEX_BMPSUITE;
    std::ifstream in(Suite("g/rgb24.bmp"), std::ios::binary);
    // Stream buffer iterators take every byte as it is, where formatted reading would skip those
    // that look like white space.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const PackedPicture p = ReadBmp(file, "rgb24.bmp");
    ASSERT_EQ(p.width(), 127);
    ASSERT_EQ(p.height(), 64);
    const std::size_t stride = 384;  // 127 x 3 = 381, padded
    // Samples the first, second and last rows at both edges and inside. The file is stored
    // bottom-up, so row 0 is the last one in it, at 54 + 63 * 384 = 24246, and row 63 starts right
    // after the headers at 54. The three bytes of a pixel are expected in the file's own order.
    for (int y : {0, 1, 63})
        for (std::size_t x : {std::size_t{0}, std::size_t{5}, std::size_t{126}})
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(p.Row(y)[3 * x + c], file[54 + static_cast<std::size_t>(63 - y) * stride + 3 * x + c])
                    << x << "," << y;
}

// A tiny 2 x 2 file built here: top-down rows and a cut-off last row pad.
TEST(BmpReader, ReadsTopDownAndAcceptsAMissingFinalPad)
{
    // The 14-byte file header, the 40-byte info header, a first row of 6 pixel bytes with 2 of
    // padding, and a last row of 6 with none.
    std::vector<std::uint8_t> f(14 + 40 + 8 + 6, 0);
    // The pixels start at 54, right after the two headers.
    f[0] = 'B', f[1] = 'M', f[10] = 54;
    // The height is a little-endian signed number: FE FF FF FF is -2, and the minus sign is what
    // marks the rows as top-down.
    f[14] = 40, f[18] = 2, f[22] = 0xFE, f[23] = 0xFF, f[24] = 0xFF, f[25] = 0xFF;  // height -2
    f[26] = 1, f[28] = 24;
    // The two zeros pad the first row to 8 bytes. A reader that ignored them would find 0 instead
    // of 7 at the start of the second row, and one that took the file as bottom-up would find 7 in
    // the first.
    const std::uint8_t rows[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12};
    std::memcpy(f.data() + 54, rows, sizeof rows);
    const PackedPicture p = ReadBmp(f, "tiny.bmp");
    ASSERT_TRUE(p.width() == 2 && p.height() == 2);
    EXPECT_EQ(p.Row(0)[0], 1);
    EXPECT_EQ(p.Row(0)[5], 6);
    EXPECT_EQ(p.Row(1)[0], 7);
    EXPECT_EQ(p.Row(1)[5], 12);
}

class RefusedBmp : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(RefusedBmp, NamesTheFileAndTheReason)
{
    ASSERT_TRUE(HaveSuite()) << "no BMP suite at " << MORVEX_BMPSUITE;
    const std::string path = Suite(GetParam().first);
    try {
        ReadPicture(path);
        // FAIL records the failure and returns from the test; it is not an exception that the
        // handler below could take for a refusal.
        FAIL() << "accepted " << path;
    } catch (const RenderError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the full path.
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().second), std::string::npos) << message;
    }
}

// The second strings are fragments of the reader's messages, so rewording a message means changing
// its entry here. Several name the offending value, which shows that the field was read correctly
// before it was refused.
INSTANTIATE_TEST_SUITE_P(
    BmpSuite, RefusedBmp,
    testing::Values(std::make_pair("b/shortfile.bmp", "truncated"),
                    std::make_pair("b/badbitcount.bmp", "bit depth 30000"),
                    std::make_pair("b/badheadersize.bmp", "header size 66"),
                    std::make_pair("b/badplanes.bmp", "planes"),
                    std::make_pair("b/badwidth.bmp", "-127 x 64"),
                    std::make_pair("b/badpalettesize.bmp", "colour table"),
                    std::make_pair("b/pal8badindex.bmp", "colour index"),
                    std::make_pair("b/reallybig.bmp", "too large"),
                    std::make_pair("b/rgb16-880.bmp", "mask"),
                    std::make_pair("b/badrle.bmp", "RLE"),
                    std::make_pair("b/badrle4bis.bmp", "RLE"),
                    std::make_pair("b/rletopdown.bmp", "top-down"),
                    std::make_pair("q/rgb24jpeg.bmp", "embedded JPEG"),
                    std::make_pair("q/rgb24png.bmp", "embedded PNG"),
                    std::make_pair("q/rgb24rle24.bmp", "RLE24"),
                    std::make_pair("q/rgba64.bmp", "bit depth 64")));

}  // namespace
}  // namespace morvex::render
