// Clipping of the two rectangle primitives: what lands where, and that
// nothing else is written.
#include <gtest/gtest.h>

#include "engine/pictures/rectangles.h"
#include "support/frame_check.h"
#include "support/test_name.h"

namespace {

using morvex_test::Picture;
using morvex_test::PictureLayout;
using morvex_test::TestName;

PictureLayout Layout(std::int32_t w, std::int32_t h, bool top_down, std::uint32_t seed)
{
    return morvex_test::Plain24(w, h, top_down, seed);
}

// The test picture's rows as the engine addresses them.
morvex::PictureLayout Rows(const Picture& p)
{
    morvex::PictureLayout l;
    l.width = p.layout.width;
    l.height = p.layout.height;
    l.stride = static_cast<std::int64_t>(morvex_test::Stride(p.layout));
    l.top_down = p.layout.top_down;
    l.format = morvex::PixelFormat::kBgr24;
    return l;
}
morvex::TargetPicture Target(Picture& p) { return {p.data() + p.PixelOffset(), Rows(p)}; }
morvex::SourcePicture Source(const Picture& p) { return {p.data() + p.PixelOffset(), Rows(p)}; }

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
        const Picture src(Layout(40, 6, src_top_down, 2));
        Picture dst(Layout(40, 6, !src_top_down, 3));
        const Picture before = dst;
        morvex::CopyRect24(Target(dst), c.dx, c.dy, c.w, c.h, Source(src), c.sx, c.sy);
        ExpectCopied(before, dst, src, c.want_dx, c.want_dy, c.want_w, c.want_h, c.want_sx, c.want_sy);
    }
}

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
        // The extent is clipped to the source's size before either shift, so
        // with both offsets negative the copy ends one short of the edge: 39
        // columns (or 5 rows), not the 40 (or 6) that lie inside both.
        CopyCase{"dx and sx -1 with w 41", -1, 0, 41, 6, -1, 0, 0, 0, 39, 6, 0, 0},
        CopyCase{"dy and sy -1 with h 7", 0, -1, 40, 7, 0, -1, 0, 0, 40, 5, 0, 0},
        CopyCase{"INT32_MIN offsets", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CopyCase>& info) { return TestName(info.param.what); });

TEST(CopyRect24, SmallerSourceIsNeverReadPastItsRows)
{
    const Picture src(Layout(5, 3, false, 4));
    Picture dst(Layout(9, 7, true, 5));
    const Picture before = dst;
    morvex::CopyRect24(Target(dst), 2, 1, 9, 7, Source(src), 0, 0);
    ExpectCopied(before, dst, src, 2, 1, 5, 3, 0, 0);
}

// The first four numbers are the request, the other four the rectangle that should end up filled;
// a wanted extent of 0 means no byte changes.
struct FillCase {
    int x, y, w, h;
    int want_x, want_y, want_w, want_h;
};

TEST(FillRect24, FillsTheClippedRectangleAndNoPadding)
{
    const FillCase cases[] = {
        {0, 0, 40, 6, 0, 0, 40, 6},
        {-5, 0, 100, 6, 0, 0, 35, 6},  // clipped to W, then shifted
        {3, -2, 4, 3, 3, 0, 4, 1},
        {38, 5, 10, 10, 38, 5, 2, 1},
        {40, 0, 5, 5, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
    };
    for (const FillCase& c : cases) {
        Picture picture(Layout(40, 6, c.x % 2 == 0, 8));
        const Picture before = picture;
        morvex::FillRect24(Target(picture), 0x00336699u, c.x, c.y, c.w, c.h);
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

// 4-byte pixels take the colour in their own channel order, opaque; the
// row padding stays.
TEST(FillRect24, FourBytePixelsAreOpaqueInTheirChannelOrder)
{
    struct Case {
        morvex::PixelFormat format;
        std::uint8_t pixel[4];
    } cases[] = {{morvex::PixelFormat::kBgra32, {0x33, 0x66, 0x99, 0xFF}},
                 {morvex::PixelFormat::kRgba32, {0x99, 0x66, 0x33, 0xFF}}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rows(2 * 16, 0x5A);
        morvex::PictureLayout l;
        l.width = 3;
        l.height = 2;
        l.stride = 16;
        l.format = c.format;
        morvex::FillRect24({rows.data(), l}, 0x00336699u, 1, 0, 5, 2);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t x = i % 16 / 4;
            const std::uint8_t want = x == 1 || x == 2 ? c.pixel[i % 4] : 0x5A;
            ASSERT_EQ(rows[i], want) << "format " << static_cast<int>(c.format) << ", byte " << i;
        }
    }
}

}  // namespace
