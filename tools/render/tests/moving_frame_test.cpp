// A held moving picture reaches the encoder by two roads: packed into a
// 24-bit frame and converted whole, or handed on in 32-bit bands straight
// to the converter. Both must give the same bytes, whatever the frame's
// height does to the last band.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tools/render/compose/pan_zoom.h"
#include "tools/render/input/packed_picture.h"
#include "tools/render/output/frame_buffers.h"
#include "tools/render/output/frame_converter.h"

namespace morvex::render {
namespace {

// A fitted picture of seeded noise, so that a band put at the wrong rows
// shows.
PackedPicture NoisePicture(int width, int height)
{
    PackedPicture picture(width, height, true);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            picture.Row(y)[i] = static_cast<std::uint8_t>(state);
        }
    return picture;
}

bool SamePlanes(const AVFrame& a, const AVFrame& b)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? a.height : (a.height + 1) / 2;
        const int bytes = plane == 0 ? a.width : (a.width + 1) / 2;
        for (int y = 0; y < rows; ++y)
            if (std::memcmp(a.data[plane] + y * a.linesize[plane], b.data[plane] + y * b.linesize[plane],
                            static_cast<std::size_t>(bytes)) != 0)
                return false;
    }
    return true;
}

TEST(MovingFrameTest, BandsGiveTheBytesOfTheWholeFrame)
{
    struct Case {
        int width, height;
        double progress;
    };
    // Heights: whole bands, a short last band, one band, under one band.
    const Case cases[] = {{1920, 1080, 0.37}, {202, 74, 0.0}, {64, 32, 1.0}, {48, 18, 0.5}, {30, 10, 0.81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.progress);
        int source_width = 0, source_height = 0;
        MotionSourceSize(c.width, c.height, source_width, source_height);
        const MotionSource source(NoisePicture(source_width, source_height));
        const Motion motion = MotionFor(7, 3, source.fitted_width(), source.fitted_height());
        FrameBuffers buffers(c.width, c.height, AV_PIX_FMT_YUV420P);
        FrameConverter converter(buffers);
        ASSERT_TRUE(converter.TakesBands());
        MovingPainter painter(c.width, c.height);

        PackedPicture packed(c.width, c.height, true);
        painter.Paint(source, motion, c.progress, packed);
        const AvFramePtr whole = converter.Convert(packed);
        AvFramePtr banded = converter.Start();
        painter.Paint(source, motion, c.progress, [&](const std::uint8_t* pixels, int step, int y, int rows) {
            converter.ConvertBand(pixels, step, y, rows, *banded);
        });
        EXPECT_TRUE(SamePlanes(*whole, *banded));
    }
}

TEST(MovingFrameTest, LosslessOutputsKeepThe24BitRoad)
{
    FrameBuffers buffers(64, 32, AV_PIX_FMT_BGR0);
    EXPECT_FALSE(FrameConverter(buffers).TakesBands());
}

}  // namespace
}  // namespace morvex::render
