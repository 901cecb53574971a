// Reading pictures of every common kind into sRGB, and fitting them to a
// size. Fixtures are written here with libvips, each with a known answer.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/render/input/picture_input.h"
#include "tools/render/common/render_error.h"
#include "tools/render/tests/scratch_folder.h"

namespace morvex::render {
namespace {

namespace fs = std::filesystem;
using vips::VImage;

struct Pixel {
    int r, g, b;
};

Pixel At(const PackedPicture& p, int x, int y)
{
    const std::uint8_t* q = p.Row(y) + 3 * x;
    return {q[2], q[1], q[0]};
}

testing::AssertionResult Near(Pixel got, Pixel want, int tolerance)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.r << "," << got.g << "," << got.b << ") where (" << want.r << ","
                                       << want.g << "," << want.b << ") +-" << tolerance << " was expected";
}

class PictureFiles : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("picture_input_test"), 0); }
    std::string File(const std::string& name) const { return (scratch_.path() / name).string(); }
    fixtures::ScratchFolder scratch_{"morvex-picture-input"};
    const fs::path& dir_ = scratch_.path();
};

// A picture of `bands` bands filled with `values`, in `format`.
VImage Solid(int width, int height, const std::vector<double>& values, VipsBandFormat format,
             VipsInterpretation interpretation)
{
    VImage image = VImage::black(width, height).cast(format).new_from_image(values);
    return image.copy(VImage::option()->set("interpretation", interpretation));
}

// Left half one colour, right half another (8-bit sRGB).
VImage Halves(int width, int height, const std::vector<double>& left, const std::vector<double>& right)
{
    const VImage l = Solid(width / 2, height, left, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB);
    const VImage r = Solid(width - width / 2, height, right, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB);
    return l.insert(r, width / 2, 0, VImage::option()->set("expand", true));
}

// --- decoding -----------------------------------------------------------------

struct DecodeCase {
    const char* label;
    const char* file;
    VImage (*make)();
    const char* save_options;
    int width, height;
    // Expected colours at two points (x, y) of the decoded picture.
    int x0, y0;
    Pixel at0;
    int x1, y1;
    Pixel at1;
    int tolerance;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

class Decoding : public PictureFiles, public testing::WithParamInterface<DecodeCase> {};

TEST_P(Decoding, GivesTheReferenceColours)
{
    const DecodeCase& c = GetParam();
    c.make().write_to_file((File(c.file) + c.save_options).c_str());
    const PackedPicture p = ReadPicture(File(c.file));
    ASSERT_EQ(p.width(), c.width);
    ASSERT_EQ(p.height(), c.height);
    EXPECT_TRUE(Near(At(p, c.x0, c.y0), c.at0, c.tolerance));
    EXPECT_TRUE(Near(At(p, c.x1, c.y1), c.at1, c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Decoding,
    testing::Values(
        // 16-bit values without gAMA/sRGB/iCCP are sRGB: 0x7171 is 113, not
        // the 186 that a linear reading would give.
        DecodeCase{"Untagged16BitPng", "deep.png",
                   [] { return Solid(8, 6, {0x7171, 0x2020, 0xE0E0}, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16); },
                   "[bitdepth=16]", 8, 6, 0, 0, {113, 32, 224}, 7, 5, {113, 32, 224}, 1},
        // Flattened in sRGB over white, as image editors do:
        // 119 x 199/255 + 255 x 56/255 = 148.9.
        DecodeCase{"RgbaOverWhite", "alpha.png",
                   [] { return Solid(5, 4, {119, 107, 91, 199}, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB); }, "", 5, 4,
                   0, 0, {148, 139, 127}, 4, 3, {148, 139, 127}, 1},
        DecodeCase{"GreyAlpha16", "grey.png",
                   [] { return Solid(3, 3, {0x4040, 0}, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16); },
                   "[bitdepth=16]", 3, 3, 1, 1, {255, 255, 255}, 2, 2, {255, 255, 255}, 0},
        // Orientation 6: shown turned a quarter clockwise, so the left
        // half (red) is on top and the picture is portrait.
        DecodeCase{"ExifOrientation6", "turned.jpg",
                   [] {
                       VImage i = Halves(64, 32, {255, 0, 0}, {0, 0, 255}).copy();
                       i.set(VIPS_META_ORIENTATION, 6);
                       return i;
                   },
                   "[Q=95]", 32, 64, 16, 10, {255, 0, 0}, 16, 54, {0, 0, 255}, 12},
        // CMYK without a profile goes through the library's CMYK profile.
        DecodeCase{"CmykJpeg", "cmyk.jpg",
                   [] { return Solid(16, 16, {0, 255, 255, 0}, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK); },
                   "[Q=95]", 16, 16, 8, 8, {230, 30, 40}, 0, 0, {230, 30, 40}, 40},
        DecodeCase{"LosslessWebp", "halves.webp", [] { return Halves(10, 4, {10, 200, 30}, {250, 5, 100}); },
                   "[lossless]", 10, 4, 0, 0, {10, 200, 30}, 9, 3, {250, 5, 100}, 0},
        DecodeCase{"Tiff", "halves.tif", [] { return Halves(10, 4, {10, 200, 30}, {250, 5, 100}); }, "", 10, 4, 0, 0,
                   {10, 200, 30}, 9, 3, {250, 5, 100}, 0},
        DecodeCase{"Gif", "halves.gif", [] { return Halves(10, 4, {255, 0, 0}, {0, 0, 255}); }, "", 10, 4, 0, 0,
                   {255, 0, 0}, 9, 3, {0, 0, 255}, 2}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.label); });

// Where libheif can encode it here, an AVIF file (in the HEIF container,
// as HEIC files are) reads like the others. (Not HEIC itself: its encoder,
// x265, leaks a block that would fail the AddressSanitizer run.)
TEST_F(PictureFiles, AvifWhereTheLibraryHasIt)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "libheif's threads are not instrumented";
#endif
    for (const char* name : {"halves.avif"}) {
        try {
            Halves(16, 8, {250, 10, 10}, {10, 10, 250}).write_to_file((File(name) + "[Q=95]").c_str());
        } catch (const vips::VError&) {
            continue;  // no encoder for it
        }
        const PackedPicture p = ReadPicture(File(name));
        ASSERT_TRUE(p.width() == 16 && p.height() == 8) << name;
        EXPECT_TRUE(Near(At(p, 2, 4), {250, 10, 10}, 16)) << name;
        EXPECT_TRUE(Near(At(p, 13, 4), {10, 10, 250}, 16)) << name;
    }
}

TEST_F(PictureFiles, TransparencyTakesTheBackgroundColour)
{
    Solid(2, 2, {119, 107, 91, 199}, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB).write_to_file(File("alpha.png").c_str());
    EXPECT_TRUE(Near(At(ReadPicture(File("alpha.png"), Rgb{0, 0, 0}), 1, 1), {93, 84, 71}, 1));
}

// Broken files are refused with the file's name and one line, never
// decoded from the part that is there.
TEST_F(PictureFiles, BrokenFilesAreRefused)
{
    const VImage noise = VImage::gaussnoise(640, 480).cast(VIPS_FORMAT_UCHAR).bandjoin_const({90, 40});
    noise.write_to_file(File("full.png").c_str());
    noise.write_to_file(File("full.jpg").c_str());
    auto cut = [&](const std::string& from, const std::string& to, double keep) {
        std::ifstream in(File(from), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep));
        std::ofstream(File(to), std::ios::binary) << bytes;
    };
    noise.write_to_file(File("full.webp").c_str());
    cut("full.png", "half.png", 0.5);
    cut("full.png", "first-rows.png", 0.01);  // cut inside the first rows
    cut("full.jpg", "half.jpg", 0.5);
    cut("full.jpg", "header-only.jpg", 0.02);
    cut("full.webp", "half.webp", 0.5);
    {
        // An end marker in the middle of the coded data, the length kept:
        // the decoder paints the rest grey and says only a warning.
        std::ifstream in(File("full.jpg"), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        bytes[bytes.size() / 2] = '\xFF';
        bytes[bytes.size() / 2 + 1] = '\xD9';
        std::ofstream(File("marker-inside.jpg"), std::ios::binary) << bytes;
    }
    std::ofstream(File("empty.png")).close();
    std::ofstream(File("notes.txt")) << "not a picture\n";
    fs::create_directory(File("a-folder.jpg"));
    struct Case {
        const char* name;
        const char* reason;
        bool header_reads;  // the damage lies past the header
    };
    const Case cases[] = {
        {"half.png", "truncated PNG", true},
        {"first-rows.png", "truncated PNG", true},
        {"half.jpg", "truncated JPEG", true},
        {"marker-inside.jpg", "broken or truncated JPEG file: Corrupt JPEG data", true},
        {"half.webp", "truncated WebP", false},  // libwebp checks the length first
        {"header-only.jpg", "truncated JPEG", true},
        {"empty.png", "empty file", false},
        {"notes.txt", "unsupported file format", false},
        {"missing.png", "cannot open", false},
        {"a-folder.jpg", "is a folder, not a picture", false},
    };
    const auto expect_refusal = [&](const Case& c, const auto& read) {
        try {
            read();
            return false;
        } catch (const RenderError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(File(c.name) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            return true;
        }
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(expect_refusal(c, [&] { ReadPicture(File(c.name)); })) << c.name << " was decoded";
        EXPECT_NE(expect_refusal(c, [&] { ReadPictureHeader(File(c.name)); }), c.header_reads)
            << c.name << (c.header_reads ? ": its header was refused" : ": its header was accepted");
    }
}

// A file whose pixels all decode but whose trailer is missing is taken as
// it is, pixel for pixel, with one line of warning naming it.
TEST_F(PictureFiles, MissingTrailerIsAcceptedWithAWarning)
{
    const VImage noise = VImage::gaussnoise(320, 240).cast(VIPS_FORMAT_UCHAR).bandjoin_const({90, 40});
    const std::pair<const char*, std::size_t> cases[] = {{"jpg", 2}, {"png", 12}};  // FF D9; the IEND chunk
    for (const auto& [extension, trailer] : cases) {
        const std::string whole = File(std::string("whole.") + extension), cut = File(std::string("cut.") + extension);
        noise.write_to_file(whole.c_str());
        std::ifstream in(whole, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        bytes.resize(bytes.size() - trailer);
        std::ofstream(cut, std::ios::binary) << bytes;

        const PackedPicture expected = ReadPicture(whole);
        testing::internal::CaptureStderr();
        const PackedPicture got = ReadPicture(cut);
        const std::string warning = testing::internal::GetCapturedStderr();
        ASSERT_EQ(got.size(), expected.size()) << extension;
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size()), 0) << extension;
        EXPECT_EQ(warning.rfind("morvex-render: " + cut + ": warning: ", 0), 0u) << warning;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    }
}

// --- fitting ------------------------------------------------------------------

// Every pixel different: (x, y, x ^ y).
PackedPicture Numbered(int width, int height, bool top_down)
{
    PackedPicture p(width, height, top_down);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* q = p.Row(y) + 3 * x;
            q[2] = static_cast<std::uint8_t>(x), q[1] = static_cast<std::uint8_t>(y), q[0] = static_cast<std::uint8_t>(x ^ y);
        }
    return p;
}

struct ExactFit {
    int width, height;  // the picture
    int to_width, to_height;
    Fit fit;
    int dx, dy;  // where the picture's top-left pixel lands
};

class FitAtScaleOne : public testing::TestWithParam<ExactFit> {};

// At scale 1 the picture is cropped or placed by whole pixels: each pixel
// is the picture's own, the overflow split with the odd pixel at the end.
TEST_P(FitAtScaleOne, MovesPixelsWithoutResampling)
{
    const ExactFit& c = GetParam();
    const PackedPicture p = Numbered(c.width, c.height, false);
    const PackedPicture f = FitPicture(p, c.to_width, c.to_height, c.fit, Rgb{1, 2, 3});
    ASSERT_EQ(f.width(), c.to_width);
    ASSERT_EQ(f.height(), c.to_height);
    for (int y = 0; y < c.to_height; ++y)
        for (int x = 0; x < c.to_width; ++x) {
            const int sx = x - c.dx, sy = y - c.dy;
            const bool inside = sx >= 0 && sy >= 0 && sx < c.width && sy < c.height;
            const Pixel want = inside ? At(p, sx, sy) : Pixel{1, 2, 3};
            ASSERT_TRUE(Near(At(f, x, y), want, 0)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, FitAtScaleOne,
                         testing::Values(ExactFit{64, 49, 64, 48, Fit::kCover, 0, 0},     // H + 1
                                         ExactFit{64, 50, 64, 48, Fit::kCover, 0, -1},    // H + 2
                                         ExactFit{64, 101, 64, 48, Fit::kCover, 0, -26},  // odd difference
                                         ExactFit{67, 40, 64, 40, Fit::kCover, -1, 0},    // W + 3
                                         ExactFit{64, 48, 64, 49, Fit::kContain, 0, 0},
                                         ExactFit{64, 45, 64, 48, Fit::kContain, 0, 1},
                                         ExactFit{60, 48, 64, 48, Fit::kContain, 2, 0},
                                         ExactFit{64, 48, 64, 48, Fit::kCover, 0, 0}));

TEST(FitPicture, SameSizeKeepsTheBytesAndStorageOrder)
{
    const PackedPicture p = Numbered(7, 5, false);
    const PackedPicture f = FitPicture(p, 7, 5, Fit::kCover);
    ASSERT_EQ(f.size(), p.size());
    EXPECT_FALSE(f.top_down());
    EXPECT_EQ(std::memcmp(f.data(), p.data(), p.size()), 0);
}

// Scaled: cover fills the whole size from the centre of the picture,
// contain shows all of it with background bars.
TEST(FitPicture, ScalesToCoverOrToContain)
{
    // 300 x 100: blue, red, blue thirds.
    PackedPicture p(300, 100, false);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* q = p.Row(y) + 3 * x;
            const bool red = x >= 100 && x < 200;
            q[0] = red ? 0 : 255, q[1] = 0, q[2] = red ? 255 : 0;
        }
    const PackedPicture cover = FitPicture(p, 50, 50, Fit::kCover);
    ASSERT_TRUE(cover.width() == 50 && cover.height() == 50);
    for (int y : {0, 25, 49})
        for (int x : {2, 25, 47}) EXPECT_TRUE(Near(At(cover, x, y), {255, 0, 0}, 2)) << x << "," << y;

    const PackedPicture contain = FitPicture(p, 90, 90, Fit::kContain, Rgb{0, 255, 0});
    ASSERT_TRUE(contain.width() == 90 && contain.height() == 90);
    EXPECT_TRUE(Near(At(contain, 45, 0), {0, 255, 0}, 0));   // bar above
    EXPECT_TRUE(Near(At(contain, 45, 89), {0, 255, 0}, 0));  // bar below
    EXPECT_TRUE(Near(At(contain, 45, 45), {255, 0, 0}, 2));  // the centre third
    EXPECT_TRUE(Near(At(contain, 5, 45), {0, 0, 255}, 2));   // the left third
}

// Resampling keeps pixel centres aligned: a square centred in the picture
// stays centred, its centre of brightness where the scale puts it,
// enlarging and shrinking alike.
TEST(FitPicture, ResamplingKeepsTheCentre)
{
    struct Case {
        int size, square;  // the picture and the white square in its middle
        int to;            // the fitted size
    };
    const Case cases[] = {{100, 20, 300}, {300, 60, 100}, {64, 8, 192}, {192, 24, 64}};
    for (const Case& c : cases) {
        PackedPicture p(c.size, c.size, true);
        const int start = (c.size - c.square) / 2;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const bool inside = x >= start && x < start + c.square && y >= start && y < start + c.square;
                std::memset(p.Row(y) + 3 * x, inside ? 255 : 0, 3);
            }
        const PackedPicture f = FitPicture(p, c.to, c.to, Fit::kCover);
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < c.to; ++y)
            for (int x = 0; x < c.to; ++x) {
                const double v = f.Row(y)[3 * x];
                sum += v, sx += v * x, sy += v * y;
            }
        const double centre = (c.to - 1) / 2.0;
        EXPECT_NEAR(sx / sum, centre, 0.02) << c.size << " -> " << c.to;
        EXPECT_NEAR(sy / sum, centre, 0.02) << c.size << " -> " << c.to;
    }
}

// On a photo, enlarged and reduced to cover a size, the fitted picture is
// ImageMagick's (Lanczos, centred crop) within the kernels' difference.
TEST_F(PictureFiles, FitsAPhotoAsImageMagickDoes)
{
    const std::string photo = "/usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg";  // lomiri-wallpapers
    if (!fs::exists(photo) || !fs::exists("/usr/bin/convert")) GTEST_SKIP() << "no photo or no ImageMagick";
    struct Case {
        const char* source;  // the photo brought to this size first
        int width, height;   // covered
    };
    const Case cases[] = {{"1680x1050", 1728, 1080}, {"1200x675", 400, 224}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string command = "/usr/bin/convert '" + photo + "' -resize '" + c.source + "!' '" + File("in.png") +
                                    "' && /usr/bin/convert '" + File("in.png") + "' -filter Lanczos -resize '" + size +
                                    "^' -gravity center -extent " + size + " '" + File("reference.png") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const PackedPicture ours = FitPicture(ReadPicture(File("in.png")), c.width, c.height, Fit::kCover);
        const PackedPicture reference = ReadPicture(File("reference.png"));
        ASSERT_EQ(ours.size(), reference.size());
        double squares = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3 * c.width; ++x) {
                const double d = double(ours.Row(y)[x]) - double(reference.Row(y)[x]);
                squares += d * d;
            }
        const double psnr = 10 * std::log10(255.0 * 255.0 * 3 * c.width * c.height / std::max(squares, 1e-9));
        EXPECT_GE(psnr, 45) << "dB";  // 36.6 dB when enlarging was half a pixel off
    }
}

TEST(FitPicture, EnlargesOnePixelTallPictures)
{
    const PackedPicture p = Numbered(200, 1, true);
    const PackedPicture f = FitPicture(p, 40, 30, Fit::kCover);
    EXPECT_TRUE(f.width() == 40 && f.height() == 30);
    const PackedPicture g = FitPicture(p, 40, 30, Fit::kContain);
    EXPECT_TRUE(g.width() == 40 && g.height() == 30);
}

}  // namespace
}  // namespace morvex::render
