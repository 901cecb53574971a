// Clipping of the two rectangle primitives: what lands where, and that
// nothing else is written.
#include <gtest/gtest.h>

#include "support/test_name.h"

#include "plugin/dib/rect24.h"
#include "support/frame_check.h"

namespace {

using morvex_test::Picture;
using morvex_test::PictureLayout;
using morvex_test::TestName;

// Tests pass different seeds for source and destination, so a copied pixel can be told from one
// that was already there.
PictureLayout Layout(std::int32_t w, std::int32_t h, bool top_down = false, std::uint32_t seed = 1,
                 std::uint16_t bpp = 24)
{
    PictureLayout s;
    s.width = w;
    s.height = h;
    s.top_down = top_down;
    s.seed = seed;
    s.bit_count = bpp;
    return s;
}

// Every byte of dst outside the pixels (dx0 .. dx0+w-1, dy0 .. dy0+h-1) is
// unchanged; inside, pixel (x, y) equals src pixel (x - dx0 + sx0, y - dy0 + sy0).
void ExpectCopied(const Picture& before, const Picture& after, const Picture& src, int dx0, int dy0, int w,
                  int h, int sx0, int sy0)
{
    // One flag for each byte of the whole DIB, header and row padding included, so a write to
    // those is caught as well. With a wanted extent of 0 no flag is set and the entire destination
    // must be unchanged.
    std::vector<char> inside(before.bytes.size(), 0);
    for (int y = dy0; y < dy0 + h; ++y) {
        for (int x = dx0; x < dx0 + w; ++x) {
            const std::size_t at = before.At(x, y);
            inside[at] = inside[at + 1] = inside[at + 2] = 1;
            // For the case with dx -5 the wanted corners are 0 in the destination and 5 in the
            // source, so destination column 0 is compared with source column 5 and column 34 with
            // column 39.
            EXPECT_EQ(0, std::memcmp(after.data() + at, src.Pixel(x - dx0 + sx0, y - dy0 + sy0), 3))
                << "pixel " << x << "," << y;
        }
    }
    // The assertion stops at the first stray byte instead of reporting thousands, but it only
    // leaves this helper; the calling test goes on.
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
        if (!inside[i]) ASSERT_EQ(after.bytes[i], before.bytes[i]) << "byte " << i << " was written";
}

// The first six numbers are passed to CopyRect24 as they stand; the other six describe the outcome
// and go to ExpectCopied.
struct CopyCase {
    const char* what;
    int dx, dy, w, h, sx, sy;
    // The rectangle actually copied: destination corner, extent, source corner.
    int want_dx, want_dy, want_w, want_h, want_sx, want_sy;
};

class CopyRect24Clipping : public testing::TestWithParam<CopyCase> {};

// Source 40 x 6, destination 40 x 6 unless the case says otherwise.
TEST_P(CopyRect24Clipping, CopiesTheClippedRectangle)
{
    const CopyCase& c = GetParam();
    for (bool src_top_down : {false, true}) {
        // Source and destination have opposite storage orders in both rounds, so a copy that
        // matched stored rows instead of picture rows would come out upside down.
        Picture src(Layout(40, 6, src_top_down, 2));
        Picture dst(Layout(40, 6, !src_top_down, 3));
        const Picture before = dst;
        // The result is 1 even when clipping leaves nothing to copy; 0 is kept for pictures the
        // function cannot work on.
        EXPECT_EQ(morvex::CopyRect24(dst.data(), c.dx, c.dy, c.w, c.h, src.data(), c.sx, c.sy), 1);
        ExpectCopied(before, dst, src, c.want_dx, c.want_dy, c.want_w, c.want_h, c.want_sx, c.want_sy);
    }
}

// Clipping may shrink the rectangle but must not slide the picture: in every case that copies
// something, want_sx - want_dx equals sx - dx, and likewise for y. With sx -3 and dx 0 the copy
// starts at destination column 3 and source column 0, still 3 apart. A new case has to keep this.
// The INT32_MIN case checks that adding extents to extreme offsets does no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRect24Clipping,
    testing::Values(
        CopyCase{"whole picture", 0, 0, 40, 6, 0, 0, 0, 0, 40, 6, 0, 0},
        CopyCase{"inner block", 3, 1, 5, 2, 7, 3, 3, 1, 5, 2, 7, 3},
        // The extent is clipped to the source first, then shortened by the
        // shift: 35 columns, not 95.
        CopyCase{"dx -5 with w 100", -5, 0, 100, 6, 0, 0, 0, 0, 35, 6, 5, 0},
        CopyCase{"dy -2", 0, -2, 40, 6, 0, 0, 0, 0, 40, 4, 0, 2},
        CopyCase{"dx = W copies nothing", 40, 0, 40, 6, 0, 0, 0, 0, 0, 0, 0, 0},
        CopyCase{"zero width", 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0},
        CopyCase{"negative height", 0, 0, 5, -1, 0, 0, 0, 0, 0, 0, 0, 0},
        CopyCase{"sx past the source", 0, 0, 5, 6, 40, 0, 0, 0, 0, 0, 0, 0},
        // Reads never leave the source: the extent stops at its right and
        // bottom edges, and a negative source offset moves the destination.
        CopyCase{"extent past the source's right edge", 0, 0, 40, 6, 30, 0, 0, 0, 10, 6, 30, 0},
        CopyCase{"extent past the source's bottom", 0, 0, 40, 6, 0, 4, 0, 0, 40, 2, 0, 4},
        CopyCase{"negative sx", 0, 0, 40, 6, -3, 0, 3, 0, 37, 6, 0, 0},
        CopyCase{"negative sy", 2, 0, 4, 6, 0, -2, 2, 2, 4, 4, 0, 0},
        CopyCase{"INT32_MIN offsets", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CopyCase>& info) { return TestName(info.param.what); });

// The destination has room for 7 x 6 pixels from (2, 1), yet only the source's 5 x 3 may arrive,
// so here the source alone sets the limit.
TEST(CopyRect24, SmallerSourceIsNeverReadPastItsRows)
{
    Picture src(Layout(5, 3, false, 4));
    Picture dst(Layout(9, 7, true, 5));
    const Picture before = dst;
    EXPECT_EQ(morvex::CopyRect24(dst.data(), 2, 1, 9, 7, src.data(), 0, 0), 1);
    ExpectCopied(before, dst, src, 2, 1, 5, 3, 0, 0);
}

// The unsupported depth is tried on each side in turn, since either one must be enough to make the
// copy fail.
TEST(CopyRect24, FailsWithoutWritingForOtherDepthsOrMissingPictures)
{
    Picture good(Layout(4, 4, false, 6));
    for (std::uint16_t bpp : {8, 16, 32}) {
        Picture other(Layout(4, 4, false, 7, bpp));
        Picture dst = good;
        EXPECT_EQ(morvex::CopyRect24(dst.data(), 0, 0, 4, 4, other.data(), 0, 0), 0);
        EXPECT_EQ(dst.bytes, good.bytes);
        Picture other_dst = other;
        EXPECT_EQ(morvex::CopyRect24(other_dst.data(), 0, 0, 4, 4, good.data(), 0, 0), 0);
        EXPECT_EQ(other_dst.bytes, other.bytes);
    }
    EXPECT_EQ(morvex::CopyRect24(nullptr, 0, 0, 4, 4, good.data(), 0, 0), 0);
    EXPECT_EQ(morvex::CopyRect24(good.data(), 0, 0, 4, 4, nullptr, 0, 0), 0);
}

// The first four numbers are the request, the other four the rectangle that should end up filled;
// a wanted extent of 0 means no byte changes.
struct FillCase {
    int x, y, w, h;
    int want_x, want_y, want_w, want_h;
};

TEST(FillRect24, FillsTheClippedRectangleAndNoPadding)
{
    // The third case asks for rows -2 to 0, of which only row 0 exists, so one row is left. The
    // fourth starts two columns from the right edge and on the last row, leaving 2 x 1 pixels.
    const FillCase cases[] = {
        {0, 0, 40, 6, 0, 0, 40, 6},
        {-5, 0, 100, 6, 0, 0, 35, 6},  // clipped to W, then shifted
        {3, -2, 4, 3, 3, 0, 4, 1},
        {38, 5, 10, 10, 38, 5, 2, 1},
        {40, 0, 5, 5, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const FillCase& c : cases) {
        // The parity of x picks the storage order, so the cases cover both: even values give a
        // top-down picture, -5 and 3 a bottom-up one.
        Picture picture(Layout(40, 6, c.x % 2 == 0, 8));
        const Picture before = picture;
        EXPECT_EQ(morvex::FillRect24(picture.data(), 0x00336699u, c.x, c.y, c.w, c.h), 1);
        // Each byte is expected to keep its old value unless it belongs to a wanted pixel, which
        // covers the header and the row padding without naming them.
        for (std::size_t i = 0; i < before.bytes.size(); ++i) {
            std::uint8_t want = before.bytes[i];
            for (int y = c.want_y; y < c.want_y + c.want_h; ++y)
                for (int x = c.want_x; x < c.want_x + c.want_w; ++x)
                    for (std::size_t k = 0; k < 3; ++k)
                        if (before.At(x, y) + k == i) want = k == 0 ? 0x33 : k == 1 ? 0x66 : 0x99;  // 0x00BBGGRR: blue byte first
            ASSERT_EQ(picture.bytes[i], want) << "fill " << c.x << "," << c.y << " byte " << i;
        }
    }
}

TEST(FillRect24, FailsWithoutWritingForOtherDepths)
{
    // At 32 bits the fill must return 0 and leave every byte alone, even though the rectangle lies
    // wholly inside the picture.
    Picture picture(Layout(4, 4, false, 9, 32));
    const Picture before = picture;
    EXPECT_EQ(morvex::FillRect24(picture.data(), 0x00FFFFFFu, 0, 0, 4, 4), 0);
    EXPECT_EQ(picture.bytes, before.bytes);
    EXPECT_EQ(morvex::FillRect24(nullptr, 0, 0, 0, 1, 1), 0);
}

}  // namespace
