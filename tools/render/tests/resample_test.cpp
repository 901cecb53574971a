// Scaling and the fitting rule for to-pictures of another size.
#include <gtest/gtest.h>

#include "tools/render/resample.h"

namespace morvex::render {
namespace {

void FillRect(PackedPicture& p, int x0, int x1, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    for (int y = 0; y < p.height(); ++y)
        for (int x = x0; x < x1; ++x) p.Row(y)[3 * x] = b, p.Row(y)[3 * x + 1] = g, p.Row(y)[3 * x + 2] = r;
}

TEST(Resample, SameSizeIsExactInEitherStorageOrder)
{
    PackedPicture p(7, 5, false);
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 21; ++i) p.Row(y)[i] = static_cast<std::uint8_t>(y * 40 + i);
    const PackedPicture q = Resample(p, {0, 0, 7, 5}, 7, 5, true);
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 21; ++i) ASSERT_EQ(q.Row(y)[i], p.Row(y)[i]);
}

TEST(FitToSize, WiderPictureIsScaledToCoverAndCroppedAtTheSides)
{
    // 300 x 100: blue, red, blue thirds. Fitted to 100 x 100 only the red
    // centre remains, scaled 1:1.
    PackedPicture p(300, 100, false);
    FillRect(p, 0, 100, 255, 0, 0);
    FillRect(p, 100, 200, 0, 0, 255);
    FillRect(p, 200, 300, 255, 0, 0);
    const PackedPicture fitted = FitToSize(p, 100, 100);
    ASSERT_EQ(fitted.width(), 100);
    ASSERT_EQ(fitted.height(), 100);
    for (int y : {0, 50, 99})
        for (int x : {1, 50, 98}) {
            const std::uint8_t* px = fitted.Row(y) + 3 * x;
            EXPECT_TRUE(px[0] == 0 && px[2] == 255) << x << "," << y;
        }
}

TEST(FitToSize, SmallerPictureIsEnlargedWithoutBorders)
{
    // 40 x 10 (4:1) onto 80 x 80: scaled by 8 to 320 x 80, centre 80 columns
    // kept, i.e. source columns 15 to 25: left half green, right half white.
    PackedPicture p(40, 10, true);
    FillRect(p, 0, 20, 0, 255, 0);
    FillRect(p, 20, 40, 255, 255, 255);
    const PackedPicture fitted = FitToSize(p, 80, 80);
    ASSERT_EQ(fitted.width(), 80);
    ASSERT_EQ(fitted.height(), 80);
    for (int y : {0, 79}) {
        EXPECT_EQ(fitted.Row(y)[3 * 2 + 0], 0);
        EXPECT_EQ(fitted.Row(y)[3 * 2 + 1], 255);
        EXPECT_EQ(fitted.Row(y)[3 * 77 + 0], 255);
    }
}

}  // namespace
}  // namespace morvex::render
