// morvex-render slideshow end to end: the tool is run as a user runs it, its
// videos are decoded with libavformat and libavcodec (animated WebP, which
// this FFmpeg cannot decode, with libwebp) and every frame is compared with
// the frames the plug-in paints for the same pictures when called directly.
#include <gtest/gtest.h>
#include <poll.h>
#include <png.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips8>
#include <webp/demux.h>
#include <vips/vips8>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "morvex/npi.h"
#include "tools/render/terminal/progress_bar.h"
#include "tools/render/common/render_error.h"
#include "tools/render/compose/caption_template.h"
#include "tools/render/input/folder_listing.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/output/gif_video_sink.h"
#include "tools/render/slideshow/beat_sync.h"
#include "tools/render/common/option_values.h"
#include "tools/render/slideshow/show_pieces.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/compose/frame_size.h"
#include "tools/render/tests/png_fixture.h"
#include "tools/render/tests/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using morvex::render::PluginFrame;
using morvex::render::TransitionFrame;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// RGB bytes, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Smooth pictures, each its own: lossy codecs keep them well, and a wrong
// frame or a frame from the wrong place differs from the right one widely.
Picture Gradient(int seed)
{
    Picture p{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double u = x / double(kWidth), v = y / double(kHeight);
            p.rgb.push_back(static_cast<std::uint8_t>(40 + 170 * std::fabs(std::sin(3.1 * (u + 0.3 * seed)))));
            p.rgb.push_back(static_cast<std::uint8_t>(40 + 170 * v * (seed % 2 == 0 ? 1 : 1 - u)));
            p.rgb.push_back(static_cast<std::uint8_t>(60 + 40 * seed + 60 * std::cos(2.0 * (v + u))));
        }
    return p;
}

void WritePng(const fs::path& path, const Picture& p)
{
    morvex::render::fixtures::WriteRgbPng(path, p.width, p.height, p.rgb);
}

// --- the plug-in, called directly ----------------------------------------

// A bottom-up packed 24-bit picture of `p`.
std::vector<std::uint8_t> Dib(const Picture& p)
{
    const std::size_t stride = (3 * static_cast<std::size_t>(p.width) + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(p.height));
    const std::int32_t header[] = {40, p.width, p.height};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[14] = 24;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                dib[40 + stride * static_cast<std::size_t>(p.height - 1 - y) + 3 * static_cast<std::size_t>(x) +
                    static_cast<std::size_t>(c)] = p.rgb[3 * static_cast<std::size_t>(y * p.width + x) + 2 -
                                                         static_cast<std::size_t>(c)];
    return dib;
}

Picture FromDib(const std::vector<std::uint8_t>& dib, int width, int height)
{
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 2; c >= 0; --c)
                p.rgb.push_back(dib[40 + stride * static_cast<std::size_t>(height - 1 - y) +
                                    3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(c)]);
    return p;
}

// The slideshow the timing rule describes, frame by frame: each picture
// held for `hold` frames, and between pictures i and i+1 `transition`
// frames of transitions[i] painted by the plug-in.
std::vector<Picture> ExpectedFrames(const std::vector<Picture>& pictures, const std::vector<int>& transitions,
                                    std::int64_t hold, std::int64_t transition)
{
    std::vector<Picture> frames;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0) {
            const std::vector<std::uint8_t> from = Dib(pictures[i - 1]), to = Dib(pictures[i]);
            const NpiHandle h = npiInitialize(from.data(), to.data(), transitions[i - 1]);
            EXPECT_NE(h, 0u);
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(h, 0, 0, nullptr)));
            for (std::int64_t k = 0; k < transition; ++k) {
                const PluginFrame f = TransitionFrame(k, transition, NPI_MAX_FRAMES);
                EXPECT_EQ(npiGetFrame(h, f.a, f.b, frame.data()), NPI_OK);
                frames.push_back(FromDib(frame, kWidth, kHeight));
            }
            npiCloseHandle(h);
        }
        for (std::int64_t k = 0; k < hold; ++k) frames.push_back(pictures[i]);
    }
    return frames;
}

// --- decoding ------------------------------------------------------------

struct Video {
    std::string codec;  // libavcodec's name
    int width = 0;
    int height = 0;
    std::string pixel_format;  // the stream's, as libavformat reports it
    std::vector<Picture> frames;
    std::vector<std::vector<std::uint8_t>> yuv;  // 4:2:0 streams: the decoded planes, Y then Cb then Cr
    std::vector<double> starts;  // seconds
    double duration = 0;         // seconds
};

Picture ToRgb(const AVFrame* frame)
{
    Picture p{frame->width, frame->height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(frame->width * frame->height))};
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGB24,
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT, nullptr,
                                     nullptr, nullptr);
    if (frame->colorspace == AVCOL_SPC_BT709) {
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws, coefficients, frame->color_range == AVCOL_RANGE_JPEG, coefficients, 1, 0,
                                 1 << 16, 1 << 16);
    }
    std::uint8_t* out[4] = {p.rgb.data(), nullptr, nullptr, nullptr};
    const int out_step[4] = {3 * frame->width, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, out_step);
    sws_freeContext(sws);
    return p;
}

// The planes of a 4:2:0 frame, Y then Cb then Cr, without row padding.
std::vector<std::uint8_t> Planes(const AVFrame* frame)
{
    std::vector<std::uint8_t> planes;
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? frame->width : (frame->width + 1) / 2;
        const int h = plane == 0 ? frame->height : (frame->height + 1) / 2;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane];
            planes.insert(planes.end(), row, row + w);
        }
    }
    return planes;
}

// `p` in 4:2:0 with the HD coefficients in limited range, as the streams
// are tagged: what a lossless encoder of that format would give back.
std::vector<std::uint8_t> ToYuv420(const Picture& p)
{
    SwsContext* sws = sws_getContext(p.width, p.height, AV_PIX_FMT_RGB24, p.width, p.height, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    AVFrame* frame = av_frame_alloc();
    frame->width = p.width;
    frame->height = p.height;
    frame->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(frame, 0);
    const std::uint8_t* in[4] = {p.rgb.data(), nullptr, nullptr, nullptr};
    const int in_step[4] = {3 * p.width, 0, 0, 0};
    sws_scale(sws, in, in_step, 0, p.height, frame->data, frame->linesize);
    std::vector<std::uint8_t> planes = Planes(frame);
    av_frame_free(&frame);
    sws_freeContext(sws);
    return planes;
}

// Every frame of `path`'s best stream of `type`, decoded, handed to
// `frame`, after `opened` has seen the container and the stream. False when
// the file has no such stream.
bool DecodeStream(const fs::path& path, AVMediaType type,
                  const std::function<void(const AVFormatContext&, const AVStream&)>& opened,
                  const std::function<void(const AVFrame&)>& frame)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "libavformat cannot open " << path;
        return false;
    }
    EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
    const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return false;
    }
    const AVStream* stream = format->streams[index];
    opened(*format, *stream);
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
    avcodec_parameters_to_context(decoder, stream->codecpar);
    EXPECT_GE(avcodec_open2(decoder, decoder->codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, decoded) >= 0) frame(*decoded);
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&decoded);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return true;
}

Video DecodeWithLibav(const fs::path& path)
{
    Video v;
    double time_base = 0;
    const bool found = DecodeStream(
        path, AVMEDIA_TYPE_VIDEO,
        [&](const AVFormatContext& format, const AVStream& stream) {
            v.codec = avcodec_get_name(stream.codecpar->codec_id);
            v.width = stream.codecpar->width;
            v.height = stream.codecpar->height;
            const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream.codecpar->format));
            v.pixel_format = name != nullptr ? name : "none";
            v.duration = format.duration == AV_NOPTS_VALUE ? 0 : static_cast<double>(format.duration) / AV_TIME_BASE;
            time_base = av_q2d(stream.time_base);
        },
        [&](const AVFrame& frame) {
            v.frames.push_back(ToRgb(&frame));
            if (frame.format == AV_PIX_FMT_YUV420P) v.yuv.push_back(Planes(&frame));
            v.starts.push_back(static_cast<double>(frame.best_effort_timestamp) * time_base);
        });
    EXPECT_TRUE(found) << path << " has no video stream";
    return v;
}

Video DecodeWebp(const fs::path& path)
{
    Video v;
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        ADD_FAILURE() << "libwebp cannot decode " << path;
        return v;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    v.codec = "webp";
    v.width = static_cast<int>(info.canvas_width);
    v.height = static_cast<int>(info.canvas_height);
    v.pixel_format = "none";
    int previous_end = 0;
    std::uint8_t* rgba = nullptr;
    int end_ms = 0;
    while (WebPAnimDecoderGetNext(decoder, &rgba, &end_ms)) {
        Picture p{v.width, v.height, {}};
        for (std::size_t i = 0; i < static_cast<std::size_t>(v.width * v.height); ++i)
            p.rgb.insert(p.rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
        v.frames.push_back(std::move(p));
        v.starts.push_back(previous_end / 1000.0);
        previous_end = end_ms;
    }
    v.duration = previous_end / 1000.0;
    WebPAnimDecoderDelete(decoder);
    return v;
}

Video Decode(const fs::path& path)
{
    return path.extension() == ".webp" ? DecodeWebp(path) : DecodeWithLibav(path);
}

// The decoded picture on screen during output frame k at `fps`: for
// outputs that show a run of equal frames once, for longer.
const Picture& OnScreen(const Video& v, std::int64_t k, int fps)
{
    const double middle = (static_cast<double>(k) + 0.5) / fps;
    const auto after = std::upper_bound(v.starts.begin(), v.starts.end(), middle);
    return v.frames[static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - v.starts.begin() - 1))];
}

// Over all samples of two frames of the same layout.
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// --- running the tool ----------------------------------------------------

class SlideshowTest : public testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string err;
    };

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            pictures_.push_back(Gradient(i));
            paths_.push_back((dir_ / ("picture-" + std::to_string(i) + ".png")).string());
            WritePng(paths_.back(), pictures_.back());
        }
    }

    std::vector<std::string> Args(std::vector<std::string> options) const
    {
        std::vector<std::string> args = paths_;
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    Result Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::string command = std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --quiet";
        for (const std::string& a : args) command += " '" + a + "'";
        if (!input.empty()) {
            std::ofstream(dir_ / "stdin") << input;
            command += " <'" + (dir_ / "stdin").string() + "'";
        }
        command += " 2>'" + (dir_ / "stderr").string() + "'";
        Result r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::vector<std::uint8_t> err = FileBytes(dir_ / "stderr");
        r.err.assign(err.begin(), err.end());
        return r;
    }

    // What `slideshow --dry-run ARGS` prints on its standard output; the run
    // must succeed.
    std::string DryRun(const std::vector<std::string>& args) const
    {
        std::string line = std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --dry-run";
        for (const std::string& a : args) line += " '" + a + "'";
        std::string printed;
        if (std::FILE* pipe = popen(line.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
            EXPECT_EQ(pclose(pipe), 0) << line;
        }
        return printed;
    }

    // A bad command line or input: its exit status, one line holding its
    // message, and no `out` written.
    struct Refusal {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    void ExpectRefused(const std::vector<Refusal>& cases, const fs::path& out)
    {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.message);
            const Result r = Run(c.args);
            EXPECT_EQ(r.status, c.status);
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }

    // Runs a long show with `options`, interrupts it with Ctrl-C once its
    // unfinished file is there, and checks that nothing is left.
    void ExpectInterruptLeavesNothing(const std::vector<std::string>& options)
    {
        std::vector<std::string> args = {MORVEX_RENDER_TOOL, "slideshow", "--quiet"};
        for (const std::string& a : Args(options)) args.push_back(a);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Wait until the unfinished file is there, then interrupt.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Written().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_FALSE(Written().empty()) << "the tool never started writing";
        ASSERT_EQ(kill(pid, SIGINT), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT))
            << "status " << status;
        EXPECT_EQ(Written(), std::vector<std::string>{});
    }

    // Everything in the test folder but the pictures and the tool's stderr.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("picture-", 0) != 0 && name.rfind("music-", 0) != 0 && name != "stderr" &&
                name != "stdin")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    morvex::render::fixtures::ScratchFolder scratch_{"morvex-slideshow"};
    const fs::path& dir_ = scratch_.path();
    std::vector<Picture> pictures_;
    std::vector<std::string> paths_;
};

// Every container: the stream the file holds, how many frames it has and
// how long it lasts, and how close each frame is to the plug-in's (for
// 4:2:0 video in Y'CbCr, so that the measure is the encoder's loss and not
// the halved colour resolution the format has by design). The
// second transition lasts longer than the plug-in's 31 frames, so plug-in
// frames repeat; outputs of animated pictures show each repeat once.
TEST_F(SlideshowTest, EveryContainerHoldsThePluginFramesAsTimed)
{
    struct Case {
        const char* extension;
        const char* codec;
        const char* pixel_format;
        double min_psnr;  // 99: byte for byte
        bool merges_repeats;
    };
    const Case cases[] = {
        {".mkv", "ffv1", "bgr0", 99, false},
        {".mp4", "h264", "yuv420p", 38, false},
        {".webm", "vp9", "yuv420p", 38, false},
        {".gif", "gif", "bgra", 30, true},
        {".webp", "webp", "none", 28, true},
    };
    constexpr int kFps = 10;
    constexpr std::int64_t kHold = 2, kShort = 5, kLong = 35;  // 0.2 s, 0.5 s, 3.5 s
    // One transition per gap: two slideshows, one short, one long.
    const std::vector<int> transitions = {4, 7};
    std::vector<Picture> expected_short = ExpectedFrames(pictures_, transitions, kHold, kShort);
    std::vector<Picture> expected_long = ExpectedFrames(pictures_, transitions, kHold, kLong);
    for (const Case& c : cases)
        for (const bool long_transitions : {false, true}) {
            SCOPED_TRACE(std::string(c.extension) + (long_transitions ? ", 3.5 s transitions" : ", 0.5 s transitions"));
            const std::int64_t n = long_transitions ? kLong : kShort;
            const std::vector<Picture>& expected = long_transitions ? expected_long : expected_short;
            const fs::path out = dir_ / (std::string("show") + c.extension);
            const Result r = Run(Args({"-o", out.string(), "--fps", std::to_string(kFps), "--hold", "0.2",
                                       "--duration", long_transitions ? "3.5" : "0.5", "-t", "circle-in,7", "--size",
                                       std::to_string(kWidth) + "x" + std::to_string(kHeight)}));
            ASSERT_EQ(r.status, 0) << r.err;
            const Video v = Decode(out);
            EXPECT_EQ(v.codec, c.codec);
            EXPECT_EQ(v.width, kWidth);
            EXPECT_EQ(v.height, kHeight);
            EXPECT_EQ(v.pixel_format, c.pixel_format);
            const std::int64_t total = 3 * kHold + 2 * n;
            // Shown once each: the holds and the distinct plug-in frames.
            const std::int64_t shots = 3 + 2 * std::min<std::int64_t>(n, NPI_MAX_FRAMES);
            EXPECT_EQ(static_cast<std::int64_t>(v.frames.size()), c.merges_repeats ? shots : total);
            EXPECT_NEAR(v.duration, static_cast<double>(total) / kFps, 0.011);
            ASSERT_FALSE(v.frames.empty());
            double worst = 99;
            for (std::int64_t k = 0; k < total; ++k) {
                const std::size_t i = static_cast<std::size_t>(k);
                const Picture& shown = c.merges_repeats ? OnScreen(v, k, kFps) : v.frames[i];
                if (c.min_psnr == 99) {
                    ASSERT_EQ(shown.rgb, expected[i].rgb) << "frame " << k;
                }
                const double psnr = v.yuv.empty() ? Psnr(shown.rgb, expected[i].rgb) : Psnr(v.yuv[i], ToYuv420(expected[i]));
                worst = std::min(worst, psnr);
            }
            EXPECT_GE(worst, c.min_psnr);
            EXPECT_EQ(Written(), std::vector<std::string>{out.filename().string()});
            fs::remove(out);
        }
}

// Pictures of other sizes are fitted before they reach the plug-in: the
// contain letterboxes on the background. The list comes from standard
// input, where blank lines and lines of spaces are no pictures.
TEST_F(SlideshowTest, FitsPicturesReadFromAListToOneSize)
{
    Picture odd{75, 51, {}};
    odd.rgb.assign(3 * 75 * 51, 200);
    const fs::path odd_path = dir_ / "picture-odd.png";
    WritePng(odd_path, odd);
    const fs::path out = dir_ / "fitted.mkv";
    const Result r = Run({"-", "-o", out.string(), "--fps", "5", "--hold", "0.2", "--duration", "0.2", "--fit",
                          "contain", "--background", "#ff0000", "--size", "74x50", "-j", "0"},
                         odd_path.string() + "\n" + paths_[0] + "\n\n \t \n" + paths_[1] + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Video v = Decode(out);
    EXPECT_EQ(v.width, 74);
    EXPECT_EQ(v.height, 50);
    ASSERT_EQ(v.frames.size(), 3u * 1 + 2 * 1);
    // The 96 x 64 picture contained in 74 x 50 is 74 x 49: one red row.
    const Picture& contained = v.frames[2];
    const std::uint8_t* bottom = &contained.rgb[3 * 74 * 49];
    EXPECT_EQ(bottom[0], 255);
    EXPECT_EQ(bottom[1], 0);
    EXPECT_EQ(bottom[2], 0);
}

// The same seed gives the same bytes; another seed other transitions.
TEST_F(SlideshowTest, RandomTransitionsRepeatWithTheirSeed)
{
    std::vector<std::vector<std::uint8_t>> files;
    for (const char* seed : {"7", "7", "8"}) {
        const fs::path out = dir_ / (std::string("random-") + std::to_string(files.size()) + ".mkv");
        const Result r = Run(Args({"-o", out.string(), "--fps", "10", "--hold", "0.1", "--duration", "0.4", "-t",
                                   "random", "--seed", seed}));
        ASSERT_EQ(r.status, 0) << r.err;
        files.push_back(FileBytes(out));
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_NE(files[0], files[2]);
}

// Each bad input: one line naming the cause, a non-zero status, and
// nothing written.
TEST_F(SlideshowTest, BadInputLeavesNoOutput)
{
    std::ofstream(dir_ / "picture-broken.png") << "not a picture";
    const std::string out = (dir_ / "out.mp4").string();
    const std::string broken = (dir_ / "picture-broken.png").string();
    const std::string missing = (dir_ / "picture-missing.png").string();
    const std::string truncated = (dir_ / "picture-truncated.png").string();
    {
        const std::vector<std::uint8_t> whole = FileBytes(paths_[2]);
        std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 40);
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // A folder is read for its pictures; one without any is refused.
    const fs::path empty_folder = dir_ / "picture-empty-folder";
    fs::create_directories(empty_folder);
    const std::vector<Case> cases = {
        {{paths_[0], "-o", out}, 2, "a slideshow needs two or more pictures, 1 was given"},
        {{"-o", out}, 2, "a slideshow needs two or more pictures, 0 were given"},
        {{paths_[0], missing, "-o", out}, 1, missing + ": cannot open: No such file or directory"},
        {{paths_[0], paths_[1], broken, "-o", out}, 1, broken + ":"},
        {Args({"-o", (dir_ / "out.avi").string()}), 2, "out.avi: unknown video type"},
        {Args({}), 2, "no output file"},
        {Args({"-o", out, "-t", "4,no-such-thing"}), 2, "--transition no-such-thing: unknown transition"},
        {Args({"-o", out, "--hold", "0", "--duration", "0"}), 2, "no frames"},
        {Args({"-o", out, "--fps", "0"}), 2, "--fps 0: the frame rate must be 1 to 240"},
        {Args({"-o", out, "--fps", "241"}), 2, "--fps 241: the frame rate must be 1 to 240"},
        {Args({"-o", out, "--fps", "1/0"}), 2, "--fps 1/0: the frame rate must be 1 to 240"},
        {Args({"-o", out, "--fps", "29.9.7"}), 2, "--fps 29.9.7: the frame rate must be 1 to 240"},
        {Args({"-o", out, "--fade-in", "-1"}), 2, "--fade-in -1: must not be negative"},
        {Args({"-o", out, "--fade-out", "12"}), 2, "--fade-in and --fade-out: longer together than the slideshow"},
        {Args({"-o", out, "-t", "crossfade,fade-white"}), 2, "--transition fade-white: unknown transition"},
        {Args({"-o", out, "--size", "8194x64"}), 2, "--size 8194x64: too large for H.264"},
        {Args({"-o", out, "--size", "65x64"}), 2, "needs an even width and height"},
        {Args({"-o", (dir_ / "out.webp").string(), "--size", "16384x16"}), 2, "too large for animated WebP"},
        {Args({"-o", (dir_ / "out.mkv").string(), "--quality", "10"}), 2, ".mkv has no quality setting"},
        {Args({"-o", out, "--quality", "52"}), 2, "--quality 52: for .mp4"},
        {Args({"-o", out, "--seed", "3"}), 2, "--seed: is for --transition random, --sort random and --pan-zoom"},
        {Args({"-o", out, "--codec", "vp8"}), 2, "--codec vp8: unknown codec"},
        {Args({"-o", (dir_ / "out.gif").string(), "--codec", "hevc"}), 2, "--codec hevc: not for .gif"},
        {Args({"-o", (dir_ / "out.webm").string(), "--codec", "h264"}), 2, "--codec h264: not for .webm"},
        {Args({"-o", out, "--preset", "turbo"}), 2, "--preset turbo: unknown preset"},
        {Args({"-o", (dir_ / "out.mkv").string(), "--preset", "fast"}), 2, "--preset fast: is for H.264, HEVC"},
        {Args({"-o", out, "--codec", "av1", "--quality", "0"}), 2, "--quality 0: for .mp4: SVT-AV1 CRF"},
        {Args({"-o", out, "--size", "8k"}), 2, "--size 8k: not a size"},
        {Args({"-o", (dir_ / "no-such-folder" / "out.mp4").string()}), 1, "out.mp4: cannot create"},
        // Every header is read before the first frame: a broken last
        // picture ends a show of a day's holds at once.
        {{paths_[0], paths_[1], truncated, "-o", out, "--hold", "86400", "--fps", "240"}, 1,
         truncated + ": broken or truncated PNG file"},
        {{empty_folder.string(), "-o", out}, 1, empty_folder.string() + ": no pictures in the folder"},
        {Args({"-o", out, "-t", "random,4"}), 2, "random stands alone"},
        {Args({"-o", out, "--quality", "0"}), 2, "--quality 0: lossless H.264 plays in few browsers and phones; write .mkv"},
        {{"--built-in", "--background", "white", "-o", out}, 2, "--background: only applies to given pictures"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(Written(), std::vector<std::string>{}) << r.err;
    }
}

// Both modes show the same colour under transparency unless told: black.
TEST_F(SlideshowTest, BothModesFlattenTransparencyOverOneDefault)
{
    ASSERT_EQ(VIPS_INIT("slideshow_test"), 0);
    const fs::path clear = dir_ / "picture-clear.png";
    vips::VImage::black(16, 12, vips::VImage::option()->set("bands", 4)).write_to_file(clear.c_str());
    const std::string tool = MORVEX_RENDER_TOOL;
    const std::string preview = "'" + tool + "' -q -t 0 -b 1 --no-sheet --animation none --format bmp '" +
                                clear.string() + "' '" + clear.string() + "' -o '" + (dir_ / "out").string() + "'";
    ASSERT_EQ(std::system(preview.c_str()), 0);
    const std::vector<std::uint8_t> bmp = FileBytes(dir_ / "out/00-horizontal-slide-in/frame-00.bmp");
    ASSERT_GT(bmp.size(), 54u + 3);
    EXPECT_EQ((std::vector<std::uint8_t>(bmp.begin() + 54, bmp.begin() + 57)), (std::vector<std::uint8_t>{0, 0, 0}));
    const fs::path out = dir_ / "clear.mkv";
    const Result r = Run({clear.string(), clear.string(), "-o", out.string(), "--hold", "0.1", "--duration", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Video v = Decode(out);
    ASSERT_FALSE(v.frames.empty());
    EXPECT_EQ((std::vector<std::uint8_t>(v.frames[0].rgb.begin(), v.frames[0].rgb.begin() + 3)),
              (std::vector<std::uint8_t>{0, 0, 0}));
    fs::remove_all(dir_ / "out");
}

// A run removes the temporaries of its kind that processes no longer
// running left in its output folder (SIGKILL leaves them), says so, and
// leaves everything else alone: in both modes.
TEST_F(SlideshowTest, ClearsTemporariesOfEndedRuns)
{
    pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
    struct Case {
        std::string name;
        bool folder;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".show.mp4.tmp-" + dead, false, true},
        {".04-circle-in.tmp-" + dead, true, true},  // a frame folder being filled
        {".show.mp4.tmp-" + alive, false, false},
        {"show.mp4.tmp-" + dead, false, false},     // not hidden: not the tool's
        {".notes.tmp-" + dead + "x", false, false},
        {".notes.txt", false, false},
    };
    const std::string tool = MORVEX_RENDER_TOOL;
    const fs::path out = dir_ / "out";
    for (const std::string& command :
         {"'" + tool + "' slideshow --quiet --built-in -t 4 --hold 0.1 --duration 0.1 -o '" + (out / "show.mp4").string() + "'",
          "'" + tool + "' --quiet -t 4 -b 2 --no-sheet --animation none --format bmp -o '" + out.string() + "'"}) {
        SCOPED_TRACE(command);
        fs::create_directories(out);
        for (const Case& c : cases) {
            if (c.folder) {
                fs::create_directories(out / c.name);
                std::ofstream(out / c.name / "frame-00.png") << "x";
            } else {
                std::ofstream(out / c.name) << "x";
            }
        }
        ASSERT_EQ(std::system((command + " 2>'" + (dir_ / "stderr").string() + "'").c_str()), 0);
        const std::vector<std::uint8_t> bytes = FileBytes(dir_ / "stderr");
        const std::string err(bytes.begin(), bytes.end());
        for (const Case& c : cases) {
            EXPECT_EQ(fs::exists(out / c.name), !c.removed) << c.name;
            EXPECT_EQ(err.find("removed " + (out / c.name).string() + ", a temporary left by an ended run (process " +
                               dead + ")\n") != std::string::npos,
                      c.removed)
                << c.name << ": " << err;
        }
        fs::remove_all(out);
    }
}

// The progress line's shape at every width: never longer than its room,
// shortened in order (the program's name, the count, the clock, the bar).
TEST(ProgressLine, FitsItsRoomAtEveryWidth)
{
    for (int room = 0; room <= 200; ++room)
        for (const auto& [done, seconds] : {std::pair<std::int64_t, double>{0, 0}, {1185, 12}, {2370, 3725}}) {
            const std::string line = morvex::render::ProgressLine(done, 2370, "frames", seconds, room);
            EXPECT_LE(line.size(), static_cast<std::size_t>(room)) << line;
            if (room >= 4) {
                EXPECT_NE(line.find('%'), std::string::npos) << room << ": " << line;
            }
        }
    struct Case {
        int room;
        const char* starts;
        const char* ends;
    };
    const Case cases[] = {
        {80, "morvex-render: [#", "] 50% 1185/2370 frames 0:12, 0:12 left"},
        {60, "[#", "] 50% 1185/2370 frames 0:12, 0:12 left"},
        {40, "[#", "] 50% 0:12, 0:12 left"},
        {20, "[#####", "] 50%"},
        {16, "[###", "] 50%"},
        {15, "50%", ""},
        {2, "", ""},
    };
    for (const Case& c : cases) {
        const std::string line = morvex::render::ProgressLine(1185, 2370, "frames", 12, c.room);
        EXPECT_EQ(line.rfind(c.starts, 0), 0u) << c.room << ": " << line;
        EXPECT_GE(line.size(), std::string(c.ends).size()) << c.room << ": " << line;
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), std::string(c.ends).size())), c.ends) << c.room;
        if (*c.starts == '[' || *c.starts == 'm') {
            EXPECT_EQ(line.size(), static_cast<std::size_t>(c.room)) << "the bar takes the room left";
        }
    }
}

// What a terminal shows after `output`: a model of the cursor (carriage
// return, erase to the end of the line, line feed, wrap at the last
// column) that keeps every line. The terminal is `columns` wide, and from
// byte `resized_at` on `narrower` wide, cutting the lines it had.
std::vector<std::string> Screen(const std::string& output, std::size_t columns, std::size_t resized_at = std::string::npos,
                                std::size_t narrower = 0)
{
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (i == resized_at) {
            columns = narrower;
            for (std::string& line : lines) line.resize(std::min(line.size(), columns));
            column = std::min(column, columns);
        }
        const char c = output[i];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\033' && output.compare(i, 3, "\033[K") == 0) {
            lines.back().resize(std::min(lines.back().size(), column));
            i += 2;
        } else {
            if (column == columns) {
                lines.emplace_back();
                column = 0;
            }
            if (lines.back().size() <= column) lines.back().resize(column + 1, ' ');
            lines.back()[column++] = c;
        }
    }
    return lines;
}

// On a real terminal (a pseudo-terminal 50 columns wide, then 30): the
// progress line fits, follows the resize, and Ctrl-C, echoed as "^C" by the
// terminal, leaves one line saying what happened and nothing else.
TEST_F(SlideshowTest, ProgressLineFitsTheTerminalAndCtrlCLeavesNoTrace)
{
    const std::string tool = MORVEX_RENDER_TOOL;
    const std::vector<std::vector<std::string>> commands = {
        {tool, "slideshow", "--built-in", "--hold", "600", "-o", (dir_ / "long.mkv").string()},
        {tool, "--size", "1920x1080", "--animation", "gif", "-o", (dir_ / "out").string()},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[1]);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 50;
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        std::string output;
        const auto read_for = [&](std::chrono::milliseconds span) {
            const auto end = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < end) {
                pollfd ready{master, POLLIN, 0};
                if (poll(&ready, 1, 20) <= 0) continue;
                char buffer[4096];
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) return;
                output.append(buffer, static_cast<std::size_t>(n));
            }
        };
        read_for(std::chrono::milliseconds(1800));
        const std::size_t wide = output.size();
        size.ws_col = 30;
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);  // the kernel sends SIGWINCH
        read_for(std::chrono::milliseconds(700));
        ASSERT_EQ(write(master, "\x03", 1), 1);  // Ctrl-C, as typed
        read_for(std::chrono::milliseconds(1500));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(master);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;

        ASSERT_NE(output.find('['), std::string::npos) << "no progress line: " << output;
        for (const std::string& line : Screen(output.substr(0, wide), 50)) EXPECT_LE(line.size(), 47u) << line;
        const std::string narrow = output.substr(wide);
        const std::size_t last_draw = narrow.rfind("\r\033[K[");
        ASSERT_NE(last_draw, std::string::npos) << "not redrawn after the resize: " << narrow;
        // The terminal's line discipline writes "\r\n" for "\n".
        std::vector<std::string> screen = Screen(output, 50, wide, 30);
        screen.erase(std::remove_if(screen.begin(), screen.end(), [](const std::string& l) {
                         return l.find_first_not_of(' ') == std::string::npos;
                     }),
                     screen.end());
        std::string shown;  // the lines as one, wrapped on 30 columns
        for (const std::string& line : screen) shown += line;
        EXPECT_EQ(shown, "morvex-render: interrupted by SIGINT: unfinished outputs removed") << output;
        fs::remove_all(dir_ / "out");
    }
}

// A GIF large enough to take minutes says so before it starts, with a
// size that takes about one; a small one says nothing.
TEST_F(SlideshowTest, SlowGifGetsANote)
{
    const std::string tool = MORVEX_RENDER_TOOL;
    const fs::path err = dir_ / "stderr";
    const std::string small = "'" + tool + "' slideshow --built-in -t 4 --hold 0.1 --duration 0.1 -o '" +
                              (dir_ / "small.gif").string() + "' 2>'" + err.string() + "' >/dev/null";
    ASSERT_EQ(std::system(small.c_str()), 0);
    EXPECT_EQ(FileBytes(err).size(), 0u);
    // A built-in show of every transition at 1080p: each picture held, and
    // 30 frames a transition; stopped as soon as it has said so.
    const std::string large = "'" + tool + "' slideshow --built-in --size 1920x1080 -o '" + (dir_ / "large.gif").string() +
                              "' 2>'" + err.string() + "' & pid=$!; for i in $(seq 100); do grep -q note: '" +
                              err.string() + "' && break; sleep 0.1; done; kill -INT $pid; wait $pid";
    std::system(large.c_str());
    const std::vector<std::uint8_t> bytes = FileBytes(err);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("large.gif: ");
    ASSERT_NE(at, std::string::npos) << text;
    long long pictures = 0;
    int minutes = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at,
                          "large.gif: %lld pictures of 1920x1080 take about %d min as GIF; --size %dx%d takes about 1 min",
                          &pictures, &minutes, &width, &height),
              4)
        << text;
    const long long transitions = npiGetTransitionInfo(0, nullptr);
    EXPECT_EQ(pictures, transitions + 1 + transitions * 30);
    // Each figure is what it says: minutes at 1080p, about one at the size
    // offered, which keeps the proportions and even sides.
    const double seconds = static_cast<double>(pictures) * morvex::render::GifSecondsPerPicture(1920.0 * 1080);
    EXPECT_EQ(minutes, static_cast<int>(std::ceil(seconds / 60)));
    EXPECT_EQ(width % 2, 0);
    EXPECT_EQ(height % 2, 0);
    EXPECT_NEAR(static_cast<double>(width) / height, 16.0 / 9, 0.02);
    EXPECT_NEAR(static_cast<double>(pictures) * morvex::render::GifSecondsPerPicture(double(width) * height), 60, 6);
}

// Ctrl-C while the video is being written removes the unfinished file.
TEST_F(SlideshowTest, InterruptLeavesNoOutput)
{
    ExpectInterruptLeavesNothing({"-o", (dir_ / "long.mkv").string(), "--hold", "600", "--fps", "60"});
    // H.264 in pieces, several encoders running.
    ExpectInterruptLeavesNothing({"-o", (dir_ / "long.mp4").string(), "--hold", "400", "--size", "1280x720"});
}

// The timing rule: n output frames show plug-in frames a of b,
// b = min(n, 31), a = floor(k * b / n).
TEST(SlideshowTiming, TransitionFramesFollowTheRule)
{
    struct Case {
        std::int64_t n;
        std::vector<std::uint32_t> a;  // for k = 0 ... n-1
        std::uint32_t b;
    };
    std::vector<std::uint32_t> doubled;
    for (std::uint32_t a = 0; a < 31; ++a) doubled.insert(doubled.end(), {a, a});
    const Case cases[] = {
        {1, {0}, 1},
        {4, {0, 1, 2, 3}, 4},
        {31, {}, 31},
        {62, doubled, 31},
        {40, {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14,
              15, 16, 17, 17, 18, 19, 20, 20, 21, 22, 23, 24, 24, 25, 26, 27, 27, 28, 29, 30},
         31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        for (std::int64_t k = 0; k < c.n; ++k) {
            const PluginFrame f = TransitionFrame(k, c.n, 31);
            EXPECT_EQ(f.b, c.b);
            EXPECT_EQ(f.a, c.a.empty() ? static_cast<std::uint32_t>(k) : c.a[static_cast<std::size_t>(k)]);
        }
    }
    EXPECT_EQ(morvex::render::FramesFor(0.5, {30, 1}), 15);
    EXPECT_EQ(morvex::render::FramesFor(1.0 / 60, {30, 1}), 1);   // half a frame rounds up
    EXPECT_EQ(morvex::render::FramesFor(0.01, {30, 1}), 0);
}


// --- the tool's own fades ------------------------------------------------

// `a` weighted (den - num) : num with `b`, rounded to nearest.
Picture Mixed(const Picture& a, const Picture& b, std::int64_t num, std::int64_t den)
{
    Picture p = a;
    for (std::size_t i = 0; i < p.rgb.size(); ++i)
        p.rgb[i] = static_cast<std::uint8_t>((a.rgb[i] * (den - num) + b.rgb[i] * num + den / 2) / den);
    return p;
}

Picture Filled(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Picture p{kWidth, kHeight, {}};
    for (int i = 0; i < kWidth * kHeight; ++i) p.rgb.insert(p.rgb.end(), {r, g, b});
    return p;
}

// Frame k of an n-frame fade has gone (k + 1) / (n + 1) of the way: a
// dissolve mixes the two pictures; through black, the first half darkens
// the first picture and the second brightens the next. A plug-in
// transition beside them is painted exactly as without them.
TEST_F(SlideshowTest, ToolFadesMixThePicturesFrameByFrame)
{
    const fs::path out = dir_ / "fades.mkv";
    constexpr std::int64_t kHold = 2, kN = 4;
    // Three gaps: crossfade, fade-black, circle-in.
    std::vector<Picture> pictures = pictures_;
    pictures.push_back(Gradient(3));
    WritePng(dir_ / "picture-3.png", pictures.back());
    std::vector<std::string> args = paths_;
    args.push_back((dir_ / "picture-3.png").string());
    for (const char* a : {"-o", "", "--fps", "10", "--hold", "0.2", "--duration", "0.4", "-t", "crossfade,FADE-BLACK,4",
                          "--size", "96x64"})
        args.push_back(a);
    args[paths_.size() + 2] = out.string();
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture black = Filled(0, 0, 0);
    std::vector<Picture> expected;
    for (std::int64_t k = 0; k < kHold; ++k) expected.push_back(pictures[0]);
    for (std::int64_t k = 0; k < kN; ++k) expected.push_back(Mixed(pictures[0], pictures[1], k + 1, kN + 1));
    for (std::int64_t k = 0; k < kHold; ++k) expected.push_back(pictures[1]);
    for (std::int64_t k = 0; k < kN; ++k) {
        const std::int64_t twice = 2 * (k + 1);  // of 2 (n + 1): below n + 1 still darkening
        expected.push_back(twice < kN + 1 ? Mixed(pictures[1], black, twice, kN + 1)
                                          : Mixed(black, pictures[2], twice - (kN + 1), kN + 1));
    }
    const std::vector<Picture> plugin = ExpectedFrames({pictures[2], pictures[3]}, {4}, kHold, kN);
    expected.insert(expected.end(), plugin.begin(), plugin.end());
    const Video v = Decode(out);
    ASSERT_EQ(v.frames.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(v.frames[k].rgb, expected[k].rgb) << "frame " << k;
}

// --fade-in starts on the background and reaches the picture after its
// frames; --fade-out ends on the background; the frames between are
// untouched. Frame k of a fade-in of f frames shows k / f of the picture.
TEST_F(SlideshowTest, FadesAtTheEndsRunFromAndToTheBackground)
{
    const fs::path out = dir_ / "ends.mkv";
    const Result r = Run(Args({"-o", out.string(), "--fps", "10", "--hold", "0.5", "--duration", "0.2", "-t", "4",
                               "--fade-in", "0.3", "--fade-out", "0.7", "--background", "#204080", "--size", "96x64"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Video v = Decode(out);
    std::vector<Picture> expected = ExpectedFrames(pictures_, {4, 4}, 5, 2);
    const Picture background = Filled(0x20, 0x40, 0x80);
    const std::int64_t total = static_cast<std::int64_t>(expected.size());
    for (std::int64_t k = 0; k < 3; ++k) expected[static_cast<std::size_t>(k)] = Mixed(background, expected[static_cast<std::size_t>(k)], k, 3);
    for (std::int64_t j = 0; j < 7; ++j) {
        const std::size_t k = static_cast<std::size_t>(total - 1 - j);
        expected[k] = Mixed(background, expected[k], j, 7);
    }
    ASSERT_EQ(v.frames.size(), expected.size());
    EXPECT_EQ(v.frames.front().rgb, background.rgb);
    EXPECT_EQ(v.frames.back().rgb, background.rgb);
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(v.frames[k].rgb, expected[k].rgb) << "frame " << k;
}


// --- folders and playlists -----------------------------------------------

TEST(NaturalOrder, NumbersCompareByValue)
{
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"2.jpg", "10.jpg"},       {"img2.jpg", "img10.jpg"}, {"IMG_0009.jpg", "IMG_0010.jpg"},
        {"a.jpg", "B.jpg"},        {"x1y2.png", "x1y10.png"}, {"photo.jpg", "photo1.jpg"},
        {"007.jpg", "8.jpg"},      {"a/9.jpg", "a/10.jpg"},   {"2019/12.jpg", "2020/1.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(morvex::render::NaturalLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(morvex::render::NaturalLess(c.after, c.before)) << c.after << " > " << c.before;
    }
}

// A folder of one-colour pictures, each's red value telling which it is.
class SlideshowListTest : public SlideshowTest {
protected:
    // Writes `name` under the test folder in a flat colour of red `tag`.
    std::string Tagged(const std::string& name, std::uint8_t tag)
    {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        WritePng(path, Filled(tag, 100, 50));
        return path.string();
    }

    // The red values of the pictures held in a video of 1-frame holds and
    // no transitions, in order.
    std::vector<int> Order(const std::vector<std::string>& args)
    {
        const fs::path out = dir_ / "order.mkv";
        std::vector<std::string> all = args;
        for (const char* a : {"--fps", "10", "--hold", "0.1", "--duration", "0", "-o"}) all.push_back(a);
        all.push_back(out.string());
        const Result r = Run(all);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<int> tags;
        for (const Picture& p : Decode(out).frames) tags.push_back(p.rgb[0]);
        fs::remove(out);
        return tags;
    }
};

// Folder order: natural by name, by date (here the files' times), seeded
// random; -r adds the subfolders; other files are not pictures.
TEST_F(SlideshowListTest, FoldersListTheirPicturesInTheOrderAsked)
{
    const fs::path folder = dir_ / "photos";
    Tagged("photos/10.png", 10);
    Tagged("photos/2.png", 2);
    Tagged("photos/1.png", 1);
    Tagged("photos/inner/3.PNG", 3);
    Tagged("photos/.hidden.png", 99);
    std::ofstream(folder / "notes.txt") << "not a picture";
    // Taken: 10 first, then 1, then 2.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder / "10.png", now - std::chrono::hours(3));
    fs::last_write_time(folder / "1.png", now - std::chrono::hours(2));
    fs::last_write_time(folder / "2.png", now - std::chrono::hours(1));
    struct Case {
        std::vector<std::string> args;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{folder.string()}, {1, 2, 10}},
        {{folder.string(), "--sort", "date"}, {10, 1, 2}},
        {{folder.string(), "-r"}, {1, 2, 10, 3}},
        {{paths_[0], folder.string(), "--sort", "name"}, {Gradient(0).rgb[0], 1, 2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(Order(c.args), c.order);
    }
    const std::vector<int> shuffled = Order({folder.string(), "-r", "--sort", "random", "--seed", "5"});
    EXPECT_EQ(Order({folder.string(), "-r", "--sort", "random", "--seed", "5"}), shuffled);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 10}));
}

// The date a picture was taken comes from its EXIF DateTimeOriginal before
// the file's time: a photo taken in 2019 but copied today sorts before a
// picture written an hour ago, and {date} shows 2019.
TEST_F(SlideshowListTest, DatesComeFromExifFirst)
{
    const fs::path folder = dir_ / "camera";
    fs::create_directories(folder);
    {
        morvex::render::StartPictureLibrary();
        vips::VImage photo = vips::VImage::black(96, 64, vips::VImage::option()->set("bands", 3)).linear(1, 7).cast(
            VIPS_FORMAT_UCHAR);
        photo = photo.copy();
        photo.set("exif-ifd2-DateTimeOriginal", "2019:05:01 12:34:56");
        photo.jpegsave((folder / "b-taken-2019.jpg").c_str());
    }
    Tagged("camera/a-written-today.png", 200);
    fs::last_write_time(folder / "a-written-today.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(Order({folder.string(), "--sort", "date"}).front(), 7);
    EXPECT_EQ(Order({folder.string(), "--sort", "name"}).front(), 200);
    const std::string printed = DryRun({folder.string(), "--caption", "{date}", "--date-format", "%d.%m.%Y %H:%M", "-o",
                                        (dir_ / "x.mp4").string()});
    EXPECT_NE(printed.find("b-taken-2019.jpg  \"01.05.2019 12:34\""), std::string::npos) << printed;
}

// A playlist line's fields set its picture's hold and the transition to the
// next picture; paths are relative to the playlist's folder.
TEST_F(SlideshowListTest, PlaylistLinesTimeTheirPictures)
{
    Tagged("list/a.png", 10);
    Tagged("list/b c.png", 20);
    Tagged("list/more/d.png", 30);
    std::ofstream(dir_ / "list" / "show.txt") << "# holiday\n"
                                                 "a.png hold=0.3 transition=crossfade duration=0.2\n"
                                                 "\n"
                                                 "\"b c.png\" caption=\"Day \\\"two\\\"\" transition=4\r\n"
                                                 "   # indented comment\n"
                                                 "more/d.png hold=0\n";
    const fs::path out = dir_ / "listed.mkv";
    const Result r = Run({"--playlist", (dir_ / "list" / "show.txt").string(), "-o", out.string(), "--fps", "10",
                          "--hold", "0.1", "--duration", "0.3"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> tags;
    for (const Picture& p : Decode(out).frames) tags.push_back(p.rgb[0]);
    // a held 3, crossfade 2 (1/3 and 2/3 of the way), b held 1, transition
    // 4 for 3, d not held: the video ends on the transition's last frame.
    ASSERT_EQ(tags.size(), 3u + 2 + 1 + 3);
    EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + 6), (std::vector<int>{10, 10, 10, 13, 17, 20}));
}

// Each bad folder or playlist: one line naming it (and the line), status
// 1, nothing written; a bad --sort is a bad command line.
TEST_F(SlideshowListTest, BadListsLeaveNoOutput)
{
    const std::string out = (dir_ / "out.mkv").string();
    const fs::path empty = dir_ / "empty";
    fs::create_directories(empty / "sub");
    Tagged("empty/sub/only.png", 1);
    const std::string list = (dir_ / "list.txt").string();
    struct Case {
        std::string playlist;  // the list's text; empty: no playlist
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", {empty.string(), paths_[0]}, 1, empty.string() + ": no pictures in the folder (-r reads"},
        {"", {empty.string(), "-r"}, 1, empty.string() + ": a slideshow needs two or more pictures, 1 found"},
        {"", {empty.string(), "--sort", "size"}, 2, "--sort size: unknown order"},
        {"picture-0.png\npicture-1.png bold=1\n", {}, 1, list + ":2: bold=: unknown field"},
        {"picture-0.png\n\nnone.png\n", {}, 1, list + ":3: " + (dir_ / "none.png").string() + ": cannot open"},
        {"picture-0.png hold=-2\npicture-1.png\n", {}, 1, list + ":1: hold=-2: must not be negative"},
        {"picture-0.png duration=soon\npicture-1.png\n", {}, 1, list + ":1: duration=soon: not a number"},
        {"picture-0.png caption=\"open\npicture-1.png\n", {}, 1, list + ":1: a quote is not closed"},
        {"picture-0.png 3\npicture-1.png\n", {}, 1, list + ":1: 3: not a field"},
        {"picture-0.png hold=1 hold=2\npicture-1.png\n", {}, 1, list + ":1: hold=: given twice"},
        {"picture-0.png transition=zoom\npicture-1.png\n", {}, 1, list + ":1: transition=zoom: unknown transition"},
        {"# nothing\n", {}, 1, list + ": the playlist names no pictures"},
        {"picture-0.png\n", {}, 1, list + ": a slideshow needs two or more pictures, 1 found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playlist + (c.args.empty() ? "" : c.args[0]));
        std::vector<std::string> args = c.args;
        if (!c.playlist.empty()) {
            std::ofstream(list) << c.playlist;
            args.insert(args.begin(), {"--playlist", list});
        }
        args.insert(args.end(), {"-o", out});
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// --- music ---------------------------------------------------------------

// A mono 16-bit WAV of `seconds` of a 440 Hz tone at half scale.
std::vector<std::int16_t> WriteTone(const fs::path& path, int rate, double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::lround(rate * seconds)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * M_PI * 440 * double(i) / rate)));
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(2 * samples.size());
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << u32(36 + bytes) << "WAVE" << "fmt " << u32(16) << u16(1) << u16(1) << u32(static_cast<std::uint32_t>(rate))
        << u32(static_cast<std::uint32_t>(2 * rate)) << u16(2) << u16(16) << "data" << u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return samples;
}

struct Sound {
    std::string codec;
    int rate = 0;
    int channels = 0;
    std::vector<double> samples;  // the first channel, -1 ... 1
};

Sound DecodeSound(const fs::path& path)
{
    Sound sound;
    DecodeStream(
        path, AVMEDIA_TYPE_AUDIO,
        [&](const AVFormatContext&, const AVStream& stream) {
            sound.codec = avcodec_get_name(stream.codecpar->codec_id);
            sound.rate = stream.codecpar->sample_rate;
            sound.channels = stream.codecpar->ch_layout.nb_channels;
        },
        [&](const AVFrame& frame) {
            SwrContext* swr = nullptr;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            AVChannelLayout in{};
            av_channel_layout_copy(&in, &frame.ch_layout);
            swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_DBL, frame.sample_rate, &in,
                                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
            // The first channel alone, not a mix.
            std::vector<double> matrix(static_cast<std::size_t>(frame.ch_layout.nb_channels), 0.0);
            matrix[0] = 1;
            swr_set_matrix(swr, matrix.data(), 1);
            swr_init(swr);
            std::vector<double> out(static_cast<std::size_t>(frame.nb_samples) + 64);
            std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(out.data())};
            const int n = swr_convert(swr, planes, static_cast<int>(out.size()),
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
            sound.samples.insert(sound.samples.end(), out.begin(), out.begin() + std::max(n, 0));
            swr_free(&swr);
            av_channel_layout_uninit(&in);
        });
    return sound;
}

double Rms(const std::vector<double>& samples, double from, double to, int rate)
{
    const std::size_t a = static_cast<std::size_t>(from * rate), b = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += samples[i] * samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// A 1 s tone under a 2 s show: in each container's codec, as long as the
// show, faded out over its last 0.5 s, silent after the tone or playing it
// again with --audio-loop. FLAC keeps the samples: the tone comes back
// exactly, and the fade is the tone times the falling gain.
TEST_F(SlideshowTest, MusicLastsTheShowAndFadesOut)
{
    constexpr int kRate = 8000;
    const std::vector<std::int16_t> tone = WriteTone(dir_ / "tone.wav", kRate, 1.0);
    struct Case {
        const char* extension;
        const char* codec;
        bool loop;
    };
    const Case cases[] = {
        {".mkv", "flac", false}, {".mkv", "flac", true}, {".mp4", "aac", false}, {".webm", "opus", true},
    };
    const double tone_rms = 0.5 / std::sqrt(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + (c.loop ? " looped" : ""));
        const fs::path out = dir_ / (std::string("music") + c.extension);
        std::vector<std::string> args = Args({"-o", out.string(), "--fps", "10", "--hold", "0.4", "--duration", "0.4",
                                              "--audio", (dir_ / "tone.wav").string(), "--audio-fade", "0.5"});
        if (c.loop) args.push_back("--audio-loop");
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Sound sound = DecodeSound(out);
        EXPECT_EQ(sound.codec, c.codec);
        EXPECT_EQ(sound.channels, 1);
        ASSERT_GT(sound.rate, 0);
        const double seconds = double(sound.samples.size()) / sound.rate;
        // AAC and Opus start with their encoder's delay.
        EXPECT_NEAR(seconds, 2.0, std::string(c.codec) == "flac" ? 0.0001 : 0.05);
        EXPECT_NEAR(Rms(sound.samples, 0.2, 0.8, sound.rate), tone_rms, 0.02);
        EXPECT_NEAR(Rms(sound.samples, 1.1, 1.4, sound.rate), c.loop ? tone_rms : 0, 0.02);
        EXPECT_LT(Rms(sound.samples, 1.95, 2.0, sound.rate), 0.05);
        if (std::string(c.codec) == "flac") {
            ASSERT_EQ(sound.rate, kRate);
            const std::size_t total = 2 * kRate, fade = kRate / 2;
            int worst = 0;
            for (std::size_t i = 0; i < total && i < sound.samples.size(); ++i) {
                double expected = i < tone.size() ? tone[i] : c.loop ? tone[i - tone.size()] : 0;
                if (i >= total - fade) expected *= double(total - i) / double(fade);
                worst = std::max(worst, static_cast<int>(std::lround(std::fabs(sound.samples[i] * 32768 - expected))));
            }
            EXPECT_LE(worst, 1);
        }
        fs::remove(out);
    }
}

// Ctrl-C while a show with music is written leaves nothing either.
TEST_F(SlideshowTest, InterruptWithMusicLeavesNoOutput)
{
    WriteTone(dir_ / "music-tone.wav", 8000, 2.0);
    ExpectInterruptLeavesNothing({"-o", (dir_ / "long.mp4").string(), "--hold", "600", "--fps", "60", "--audio",
                                  (dir_ / "music-tone.wav").string(), "--audio-loop"});
}

// Bad music: one line naming the file or option, nothing written.
TEST_F(SlideshowTest, BadMusicLeavesNoOutput)
{
    WriteTone(dir_ / "tone.wav", 8000, 0.5);
    const std::string tone = (dir_ / "tone.wav").string();
    // A video without sound, made by the tool itself.
    const std::string silent = (dir_ / "silent.mkv").string();
    ASSERT_EQ(Run(Args({"-o", silent, "--fps", "5", "--hold", "0.2", "--duration", "0"})).status, 0);
    const std::string out = (dir_ / "out.mp4").string();
    ExpectRefused({
        {Args({"-o", out, "--audio", (dir_ / "none.mp3").string()}), 1, "none.mp3: cannot open: No such file"},
        {Args({"-o", out, "--audio", paths_[0]}), 1, paths_[0] + ": has no audio stream"},
        {Args({"-o", out, "--audio", silent}), 1, silent + ": has no audio stream"},
        {Args({"-o", out, "--audio", dir_.string()}), 1, dir_.string() + ": is a folder"},
        {Args({"-o", (dir_ / "out.gif").string(), "--audio", tone}), 2, "--audio: .gif carries no sound"},
        {Args({"-o", (dir_ / "out.webp").string(), "--audio", tone}), 2, "--audio: .webp carries no sound"},
        {Args({"-o", out, "--audio", tone, "--audio-fade", "-1"}), 2, "--audio-fade -1: must not be negative"},
        {Args({"-o", out, "--audio-fade", "1"}), 2, "--audio-fade: is for --audio"},
        {Args({"-o", out, "--audio-loop"}), 2, "--audio-loop: is for --audio"},
        },
        out);
    EXPECT_FALSE(fs::exists(dir_ / "out.gif"));
    EXPECT_FALSE(fs::exists(dir_ / "out.webp"));
}

// An audio stream without a single sample is found out only while the
// sound is encoded beside the video: the show stops there and leaves
// nothing.
TEST_F(SlideshowTest, EmptySoundStopsTheShowWhileItIsWritten)
{
    WriteTone(dir_ / "empty.wav", 8000, 0);
    const std::string empty = (dir_ / "empty.wav").string();
    for (const char* name : {"out.mp4", "out.mkv"}) {
        const fs::path out = dir_ / name;
        ExpectRefused({{Args({"-o", out.string(), "--audio", empty}), 1, empty + ": holds no sound"}}, out);
    }
}

// --- sizes, rates and codecs ---------------------------------------------

// What a shell command prints, its standard error too.
std::string Printed(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    return text;
}

// What ffprobe says of the video stream: "codec_name=h264|profile=High|...".
std::string Probe(const fs::path& path)
{
    return Printed("ffprobe -v error -select_streams v:0 -show_entries "
                   "stream=codec_name,profile,pix_fmt,codec_tag_string,r_frame_rate,width,height,nb_read_frames "
                   "-count_frames -of compact=p=0 '" + path.string() + "'");
}

// Each codec in each container that takes it, as players need it: the
// profile, 4:2:0, the tag Apple's players look for, the exact frame rate.
TEST_F(SlideshowTest, CodecsAndRatesAreWhatPlayersTake)
{
    struct Case {
        std::vector<std::string> options;
        const char* extension;
        std::vector<std::string> expected;  // fields ffprobe must print
    };
    const std::vector<Case> cases = {
        {{"--codec", "h264", "--preset", "veryfast"}, ".mkv", {"codec_name=h264", "profile=High", "pix_fmt=yuv420p"}},
        {{"--codec", "hevc"}, ".mp4", {"codec_name=hevc", "profile=Main|", "codec_tag_string=hvc1", "pix_fmt=yuv420p"}},
        {{"--codec", "hevc", "--preset", "ultrafast"}, ".mkv", {"codec_name=hevc", "profile=Main|", "pix_fmt=yuv420p"}},
        {{"--codec", "av1", "--preset", "faster"}, ".mp4", {"codec_name=av1", "profile=Main", "codec_tag_string=av01"}},
        {{"--codec", "av1"}, ".mkv", {"codec_name=av1", "pix_fmt=yuv420p"}},
        {{"--codec", "av1"}, ".webm", {"codec_name=av1", "pix_fmt=yuv420p"}},
        {{"--preset", "slow"}, ".webm", {"codec_name=vp9"}},
        {{"--fps", "29.97"}, ".mp4", {"codec_name=h264", "codec_tag_string=avc1", "r_frame_rate=30000/1001"}},
        {{"--fps", "24000/1001"}, ".mkv", {"codec_name=ffv1", "r_frame_rate=24000/1001"}},
        {{"--fps", "12.5"}, ".mkv", {"r_frame_rate=25/2"}},
    };
    for (const Case& c : cases) {
        const fs::path out = dir_ / (std::string("codec") + c.extension);
        std::vector<std::string> args = Args({"-o", out.string(), "--hold", "0.2", "--duration", "0.2", "--size", "96x64"});
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string shown = c.extension;
        for (const std::string& o : c.options) shown += " " + o;
        SCOPED_TRACE(shown);
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");  // the encoders' own chatter stays off the terminal
        const std::string probe = Probe(out);
        for (const std::string& field : c.expected) EXPECT_NE(probe.find(field), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=96|height=64"), std::string::npos) << probe;
        fs::remove(out);
    }
    int width = 0, height = 0;
    for (const auto& [name, w, h] : {std::tuple{"720p", 1280, 720}, {"1080p", 1920, 1080}, {"4k", 3840, 2160},
                                     {"vertical", 1080, 1920}, {"square", 1080, 1080}, {"640x480", 640, 480}}) {
        morvex::render::ParseFrameSize(name, width, height);
        EXPECT_EQ(width, w) << name;
        EXPECT_EQ(height, h) << name;
    }
}

// Where a show is cut for its encoders: at hold starts, as many whole
// pictures a piece as fit the limit, a picture held longer alone, a long
// show in about sixteen pieces.
TEST(ShowPieces, CutAtHoldStartsIntoWholePicturesThatFit)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> holds, transitions;
        std::int64_t limit;
        std::vector<std::pair<int, std::int64_t>> pieces;  // first picture, first frame
    };
    const Case cases[] = {
        {"two pictures a piece", {90, 90, 90, 90, 90}, {30, 30, 30, 30}, 250, {{0, 0}, {2, 240}, {4, 480}}},
        {"the last hold ends the last piece", {90, 90, 90}, {30, 30}, 210, {{0, 0}, {1, 120}}},
        {"a short show is one piece", {90, 90}, {30}, 250, {{0, 0}}},
        {"a long hold is a piece of its own", {30, 600, 30, 30}, {10, 10, 10}, 250, {{0, 0}, {1, 40}, {2, 650}}},
        {"pictures of no hold cut where their transition ends", {0, 0, 0, 0}, {100, 100, 100}, 150,
         {{0, 0}, {1, 100}, {2, 200}}},
        {"sixteen pieces at most", std::vector<std::int64_t>(64, 20), std::vector<std::int64_t>(63, 10), 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        morvex::render::SlideshowTiming timing;
        timing.holds = c.holds;
        timing.transitions = c.transitions;
        const std::vector<morvex::render::ShowPiece> pieces = morvex::render::CutIntoPieces(timing, c.limit);
        std::int64_t next = 0;
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            EXPECT_EQ(pieces[j].first_frame, next);
            EXPECT_EQ(pieces[j].first_frame, timing.HoldStart(pieces[j].first_picture));
            EXPECT_EQ(pieces[j].end_picture, j + 1 < pieces.size() ? pieces[j + 1].first_picture : timing.pictures());
            next += pieces[j].frames;
        }
        EXPECT_EQ(next, timing.total_frames());
        if (c.pieces.empty()) {
            EXPECT_EQ(pieces.size(), 16u);  // 1,910 frames in pieces of 120 or less: four pictures each
            continue;
        }
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            EXPECT_EQ(pieces[j].first_picture, c.pieces[j].first);
            EXPECT_EQ(pieces[j].first_frame, c.pieces[j].second);
        }
    }
}

// H.264 of real photos, encoded in pieces at once: one stream to ffprobe
// (its frames, a keyframe where each piece starts, decoding times one frame
// apart throughout), the same bytes on two cores as on all whatever fresh
// memory holds, and against the show's own lossless frames at least the
// quality (PSNR, SSIM) of one libx264 stream of those frames with the same
// settings, at about its size.
TEST_F(SlideshowTest, H264InPiecesKeepsTheQualityAndSizeOfOneStream)
{
    std::vector<std::string> photos;
    for (const char* name : {"Bridge_by_Sander_Klootwijk", "Dragonfly_by_Bolly", "Fossa_by_Jasper_Roks",
                             "aitzgorri_by_Aitzol_Berasategi", "life_by_Aitzol_Berasategi", "sunset_by_Aitzol_Berasategi",
                             "umang_by_Abhishek_Mudgal", "picosdeeuropa_by_Aitzol_Berasategi"})
        photos.push_back(std::string("/usr/share/backgrounds/") + name + ".jpg");  // lomiri-wallpapers
    // 8 pictures of 60 held and 30 transition frames: 690 frames, cut at
    // frames 180, 360 and 540.
    std::vector<std::string> args = photos;
    for (const char* a : {"--size", "480x270", "--hold", "2", "--duration", "1"}) args.push_back(a);
    const auto run = [&](const fs::path& out, const std::string& prefix) {
        std::string command = prefix + "'" + MORVEX_RENDER_TOOL + "' slideshow --quiet";
        for (const std::string& a : args) command += " '" + a + "'";
        return Printed(command + " -o '" + out.string() + "'");
    };
    const fs::path video = dir_ / "show.mp4", lossless = dir_ / "show.mkv", one_core = dir_ / "one-core.mp4",
                   single = dir_ / "single.mp4";
    ASSERT_EQ(run(video, ""), "");
    ASSERT_EQ(run(lossless, ""), "");
    // One piece at a time, fresh memory filled with another byte than the
    // first run's: an encoder reading memory it has not written changes the
    // bytes here on every run, not only when the timing says so.
    ASSERT_EQ(run(one_core, "MALLOC_PERTURB_=165 taskset -c 0-1 "), "");
    EXPECT_EQ(FileBytes(one_core), FileBytes(video));

    EXPECT_EQ(Printed("ffprobe -v error -show_entries stream=codec_type,codec_name,nb_frames -of compact=p=0 '" +
                      video.string() + "'"),
              "codec_name=h264|codec_type=video|nb_frames=690\n");
    const std::string packets = Printed("ffprobe -v error -select_streams v:0 -show_entries "
                                        "packet=pts_time,dts_time,flags -of csv=p=0 '" + video.string() + "'");
    std::vector<long> keyframes;
    double previous_dts = 0;
    int steps = 0, other_steps = 0;
    std::istringstream lines(packets);
    for (std::string line; std::getline(lines, line);) {
        double pts = 0, dts = 0;
        char flags[8] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%7s", &pts, &dts, flags), 3) << line;
        if (flags[0] == 'K') keyframes.push_back(std::lround(pts * 30));
        if (steps++ > 0 && std::fabs(dts - previous_dts - 1.0 / 30) > 1e-4) ++other_steps;
        previous_dts = dts;
    }
    EXPECT_EQ(keyframes, (std::vector<long>{0, 180, 360, 540}));
    EXPECT_EQ(other_steps, 0);

    const std::string exact = "scale=out_color_matrix=bt709:out_range=tv:flags=bilinear+accurate_rnd+bitexact,format=yuv420p";
    ASSERT_EQ(Printed("ffmpeg -nostdin -v error -i '" + lossless.string() + "' -vf " + exact +
                      " -c:v libx264 -preset medium -crf 20 -threads 8 '" + single.string() + "'"),
              "");
    // PSNR (all planes) and SSIM against the lossless frames converted as
    // the tool converts them, frame by frame in order.
    const auto scores = [&](const fs::path& path) {
        const std::string printed =
            Printed("ffmpeg -nostdin -i '" + path.string() + "' -i '" + lossless.string() +
                    "' -lavfi '[0:v]settb=1/30,setpts=N[o];[1:v]" + exact +
                    ",settb=1/30,setpts=N,split[r1][r2];[o][r1]psnr[m];[m][r2]ssim' -f null -");
        double psnr = 0, ssim = 0;
        const std::size_t at_psnr = printed.find("average:"), at_ssim = printed.find("All:");
        EXPECT_NE(at_psnr, std::string::npos) << printed;
        EXPECT_NE(at_ssim, std::string::npos) << printed;
        if (at_psnr != std::string::npos) psnr = std::stod(printed.substr(at_psnr + 8));
        if (at_ssim != std::string::npos) ssim = std::stod(printed.substr(at_ssim + 4));
        return std::pair{psnr, ssim};
    };
    const auto [psnr, ssim] = scores(video);
    const auto [single_psnr, single_ssim] = scores(single);
    EXPECT_GE(psnr, single_psnr - 0.1);
    EXPECT_GE(ssim, single_ssim - 0.001);
    const double size = static_cast<double>(fs::file_size(video)), single_size = static_cast<double>(fs::file_size(single));
    EXPECT_LE(size, 1.03 * single_size);
}

// --dry-run prints the plan and writes nothing; its totals are what the
// same command then renders.
TEST_F(SlideshowTest, DryRunPrintsThePlanAndWritesNothing)
{
    const fs::path list = dir_ / "show.txt";
    std::ofstream(list) << "picture-0.png hold=1.5 transition=crossfade duration=0.5\npicture-1.png\npicture-2.png hold=2\n";
    const fs::path out = dir_ / "planned.mkv";
    const std::vector<std::string> args = {"--playlist", list.string(), "-o", out.string(), "--fps", "10",
                                           "--hold", "1", "--duration", "0.3", "-t", "circle-in", "--size", "96x64"};
    const std::string printed = DryRun(args);
    EXPECT_EQ(Written(), std::vector<std::string>{"show.txt"});
    // start, hold, the transition after it and its length, the picture.
    for (const std::string& row : {std::string("0:00.000      1.500  crossfade                 0.500  ") + paths_[0],
                                   std::string("0:02.000      1.000  circle-in                 0.300  ") + paths_[1],
                                   std::string("0:03.300      2.000  (end)                            ") + paths_[2]})
        EXPECT_NE(printed.find(row), std::string::npos) << printed;
    EXPECT_NE(printed.find("96x64, 10 fps"), std::string::npos) << printed;
    EXPECT_NE(printed.find("3 pictures, 53 frames, 0:05.300"), std::string::npos) << printed;
    ASSERT_EQ(Run(args).status, 0);
    EXPECT_EQ(Decode(out).frames.size(), 53u);
}

// --fit blur: a portrait picture sits whole in the middle, exactly as
// contain places it, on a smooth, darker copy of itself where contain
// shows the background; a picture of the frame's proportions is simply
// covered.
TEST_F(SlideshowTest, BlurFitFillsTheSidesWithTheBlurredPicture)
{
    // 32 x 64 stripes: sharp detail that a blur must smooth.
    Picture portrait{32, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) portrait.rgb.insert(portrait.rgb.end(), {std::uint8_t((x / 2) % 2 ? 240 : 40), 200, 120});
    WritePng(dir_ / "picture-portrait.png", portrait);
    const auto frame = [&](const std::string& fit, const std::string& first) {
        const fs::path out = dir_ / ("fit-" + fit + ".mkv");
        const Result r = Run({first, paths_[1], "-o", out.string(), "--fps", "10", "--hold", "0.1", "--duration",
                              "0", "--fit", fit, "--size", "96x64", "--background", "#ff00ff"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<Picture> frames = Decode(out).frames;
        return frames.empty() ? Picture{} : frames[0];
    };
    const std::string portrait_path = (dir_ / "picture-portrait.png").string();
    const Picture blur = frame("blur", portrait_path), contain = frame("contain", portrait_path);
    ASSERT_EQ(blur.rgb.size(), contain.rgb.size());
    ASSERT_FALSE(blur.rgb.empty());
    double side = 0, middle = 0;
    int jumps = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const std::size_t i = 3 * static_cast<std::size_t>(y * 96 + x);
            if (x >= 32 && x < 64) {
                for (int c = 0; c < 3; ++c) EXPECT_EQ(blur.rgb[i + static_cast<std::size_t>(c)], contain.rgb[i + static_cast<std::size_t>(c)]);
                middle += blur.rgb[i + 1];
                continue;
            }
            EXPECT_FALSE(blur.rgb[i] == 255 && blur.rgb[i + 1] == 0 && blur.rgb[i + 2] == 255) << x << "," << y;
            side += blur.rgb[i + 1];
            if (x > 0 && x != 64 && std::abs(int(blur.rgb[i]) - int(blur.rgb[i - 3])) > 20) ++jumps;
        }
    EXPECT_EQ(jumps, 0);  // the stripes are gone
    EXPECT_LT(side / (64 * 64), 0.7 * middle / (32 * 64));  // and darker
    EXPECT_EQ(frame("blur", paths_[0]).rgb, frame("cover", paths_[0]).rgb);
}

// --- captions and the title ----------------------------------------------

TEST(CaptionTemplate, FillsTheFieldsOfEachPicture)
{
    struct Case {
        const char* text;
        const char* filled;
    };
    const Case cases[] = {
        {"{name}", "IMG_0042"},
        {"{index} of {count}: {name}", "3 of 12: IMG_0042"},
        {"{{name}} {date}", "{name} 2024-05-01"},
        {"東京 {index}", "東京 3"},
        {"plain", "plain"},
    };
    morvex::render::CaptionFields fields;
    fields.path = "/photos/trip/IMG_0042.jpeg";
    fields.index = 3;
    fields.count = 12;
    fields.date = [] { return std::string("2024-05-01"); };
    for (const Case& c : cases) EXPECT_EQ(morvex::render::CaptionTemplate(c.text).Fill(fields), c.filled) << c.text;
    EXPECT_FALSE(morvex::render::CaptionTemplate("{name}").uses_date());
    for (const char* bad : {"{nmae}", "{name", "name}", "{}"})
        EXPECT_THROW(morvex::render::CaptionTemplate{bad}, morvex::render::RenderError) << bad;
}

// A caption changes only the bottom of its picture, in white letters with a
// dark outline; a title card is the background with letters in its middle,
// Japanese included; bad templates are refused.
TEST_F(SlideshowTest, CaptionsAndTitleAreDrawnWhereTheyBelong)
{
    const auto first_frames = [&](std::vector<std::string> options, std::size_t n) {
        const fs::path out = dir_ / "captioned.mkv";
        std::vector<std::string> args = Args({"-o", out.string(), "--fps", "10", "--hold", "0.1", "--duration", "0",
                                              "--size", "192x128", "--background", "#204060"});
        args.insert(args.end(), options.begin(), options.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<Picture> frames = Decode(out).frames;
        frames.resize(std::min(frames.size(), n));
        fs::remove(out);
        return frames;
    };
    const std::vector<Picture> plain = first_frames({}, 1), captioned = first_frames({"--caption", "{index} Tokyo {name}"}, 1);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(captioned.empty());
    int changed = 0, white = 0, changed_above = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) {
            const std::size_t i = 3 * static_cast<std::size_t>(y * 192 + x);
            const bool differs = !std::equal(&plain[0].rgb[i], &plain[0].rgb[i] + 3, &captioned[0].rgb[i]);
            changed += differs;
            changed_above += differs && y < 128 * 2 / 3;
            white += captioned[0].rgb[i] == 255 && captioned[0].rgb[i + 1] == 255 && captioned[0].rgb[i + 2] == 255;
        }
    EXPECT_GT(changed, 200);
    EXPECT_GT(white, 50);
    EXPECT_EQ(changed_above, 0);

    const std::vector<Picture> titled = first_frames({"--title", "東京の夏"}, 2);
    ASSERT_EQ(titled.size(), 2u);
    int letters = 0, off_background_outside = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) {
            const std::uint8_t* p = &titled[0].rgb[3 * static_cast<std::size_t>(y * 192 + x)];
            const bool background = p[0] == 0x20 && p[1] == 0x40 && p[2] == 0x60;
            letters += p[0] == 255 && p[1] == 255 && p[2] == 255;
            off_background_outside += !background && (y < 128 / 4 || y > 128 * 3 / 4);
        }
    EXPECT_GT(letters, 50);
    EXPECT_EQ(off_background_outside, 0);
    EXPECT_EQ(titled[1].rgb, plain[0].rgb);  // the pictures follow the card

    const fs::path list = dir_ / "list.txt";
    std::ofstream(list) << "picture-0.png caption=\"{when}\"\npicture-1.png\n";
    const std::string out = (dir_ / "out.mkv").string();
    ExpectRefused({
        {Args({"-o", out, "--caption", "{index} {nmae}"}), 2, "--caption {index} {nmae}: {nmae}: unknown field"},
        {Args({"-o", out, "--caption", "{name"}), 2, "--caption {name: a { without its }"},
        {{"--playlist", list.string(), "-o", out}, 1, list.string() + ":1: caption={when}: {when}: unknown field"},
        {Args({"-o", out, "--title", ""}), 2, "--title: needs a text"},
        },
        out);
}

// Without --size: full HD in the orientation most pictures have, smaller
// only when every picture is; pictures that fit badly are named.
TEST(FrameSize, FollowsMostPicturesAndNotesThoseFarOff)
{
    using morvex::render::PictureHeader;
    struct Case {
        std::vector<PictureHeader> pictures;
        int width, height;
    };
    const Case cases[] = {
        {{{1080, 1920}, {4000, 3000}, {6000, 4000}}, 1920, 1080},  // a portrait first does not decide
        {{{3000, 4000}, {1080, 1920}, {6000, 4000}}, 1080, 1920},
        {{{2000, 2000}, {2048, 2000}, {1920, 1080}}, 1080, 1080},  // within a tenth of square
        {{{1, 1}, {4000, 3000}, {1920, 18}}, 1920, 1080},          // a 1x1 or a panorama first neither
        {{{4000, 3000}, {3000, 4000}}, 1920, 1080},                // a tie: landscape
        {{{640, 480}, {800, 450}}, 852, 480},                      // all smaller: the largest just fits
        {{{1, 1}}, 2, 2},
    };
    for (const Case& c : cases) {
        const morvex::render::FrameSize size = morvex::render::DefaultFrameSize(c.pictures);
        EXPECT_EQ(size.width, c.width) << c.pictures[0].width << "x" << c.pictures[0].height;
        EXPECT_EQ(size.height, c.height) << c.pictures[0].width << "x" << c.pictures[0].height;
    }
    struct Note {
        PictureHeader picture;
        morvex::render::PictureFit fit;
        const char* words;  // "" when it fits well
    };
    using morvex::render::PictureFit;
    const Note notes[] = {
        {{4000, 3000}, PictureFit::kCover, ""},
        {{1080, 1920}, PictureFit::kCover, "cropped to a strip"},
        {{1080, 1920}, PictureFit::kContain, "shown small, with wide borders"},
        {{1080, 1920}, PictureFit::kBlur, "shown small, on a blurred copy of itself"},
        {{8000, 500}, PictureFit::kCover, "cropped to a strip"},
        {{1, 1}, PictureFit::kCover, "enlarged 1920 times"},
        {{480, 270}, PictureFit::kCover, "enlarged 4 times"},
        {{640, 360}, PictureFit::kCover, ""},
    };
    for (const Note& n : notes) {
        const std::string note = morvex::render::FitNote(n.picture, 1920, 1080, n.fit);
        SCOPED_TRACE(std::to_string(n.picture.width) + "x" + std::to_string(n.picture.height));
        if (*n.words == '\0')
            EXPECT_EQ(note, "");
        else
            EXPECT_NE(note.find(n.words), std::string::npos) << note;
    }
}

// --- pan and zoom --------------------------------------------------------

double MeanDifference(const Picture& a, const Picture& b, int x0, int x1)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = 3 * static_cast<std::size_t>(y * a.width + x) + static_cast<std::size_t>(c);
                sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
                ++n;
            }
    return n > 0 ? sum / n : 0;
}

// --pan-zoom: every held frame moves a little (smoothly: neighbours stay
// close), the part of a wipe still showing the first picture keeps moving
// during the transition, and the seed repeats the motion exactly. Without
// it the same wipe leaves that part still (the plug-in's frames as before).
TEST_F(SlideshowTest, PanAndZoomMoveThroughHoldsAndTransitions)
{
    // Fine detail, so that motion shows: a checker of 4-pixel squares
    // over the gradient.
    for (std::size_t p = 0; p < pictures_.size(); ++p) {
        Picture& picture = pictures_[p];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x / 4 + y / 4) % 2 == 0) picture.rgb[3 * static_cast<std::size_t>(y * kWidth + x)] = 255;
        WritePng(paths_[p], picture);
    }
    const auto render = [&](const std::string& name, std::vector<std::string> extra) {
        const fs::path out = dir_ / name;
        std::vector<std::string> args = Args({"-o", out.string(), "--fps", "10", "--hold", "0.5", "--duration",
                                              "0.5", "-t", "wipe-right", "--size", "96x64"});
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return Decode(out).frames;
    };
    const std::vector<Picture> moving = render("moving.mkv", {"--pan-zoom", "--seed", "11"});
    const std::vector<Picture> still = render("still.mkv", {});
    ASSERT_EQ(moving.size(), 25u);
    ASSERT_EQ(still.size(), 25u);
    for (std::size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE("held frame " + std::to_string(k));
        const double step = MeanDifference(moving[k - 1], moving[k], 0, kWidth);
        EXPECT_GT(step, 0.3);
        EXPECT_LT(step, 20);
        EXPECT_EQ(still[k].rgb, still[k - 1].rgb);
    }
    // Frames 5 and 6 are the wipe's first two: its right half still shows
    // the first picture.
    EXPECT_GT(MeanDifference(moving[5], moving[6], kWidth * 3 / 4, kWidth), 0.3);
    EXPECT_EQ(MeanDifference(still[5], still[6], kWidth * 3 / 4, kWidth), 0);
    const std::vector<Picture> again = render("again.mkv", {"--pan-zoom", "--seed", "11"});
    const std::vector<Picture> other = render("other.mkv", {"--pan-zoom", "--seed", "12"});
    ASSERT_EQ(again.size(), moving.size());
    ASSERT_EQ(other.size(), moving.size());
    for (std::size_t k = 0; k < moving.size(); ++k) EXPECT_EQ(again[k].rgb, moving[k].rgb) << k;
    EXPECT_NE(other[3].rgb, moving[3].rgb);
}

// --- transitions on the beat ----------------------------------------------

// Gap by gap: the onset nearest to where the timing asked for starts the
// transition, among those that leave the hold at least min_hold frames; the
// earlier of two as near; nothing moves when no onset is left.
TEST(BeatSync, TransitionsStartOnTheNearestOnset)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> holds;  // frames at 10 fps; transitions 5 frames each
        std::vector<double> onsets;       // seconds
        std::int64_t min_hold;
        std::vector<std::int64_t> synced;
        std::vector<double> used;
    };
    const std::vector<Case> cases = {
        {"nearest", {30, 30, 30}, {2.6, 3.2, 6.3, 7.0}, 10, {32, 26, 30}, {3.2, 6.3}},
        // The second transition aims at 6.5 s, where the timing asked for
        // has it, not at 6.9 s, a hold after the first one as moved.
        {"each at its own place", {30, 30, 30}, {3.4, 6.2, 7.2}, 10, {34, 23, 30}, {3.4, 6.2}},
        {"a tie later on", {30, 30, 30}, {3.2, 6.0, 7.0}, 10, {32, 23, 30}, {3.2, 6.0}},
        {"a tie goes to the earlier", {30, 30}, {2.5, 3.5}, 10, {25, 30}, {2.5}},
        {"too short a hold is not taken", {30, 30}, {0.5, 4.5}, 10, {45, 30}, {4.5}},
        {"none left: as planned", {30, 30, 30}, {3.0}, 10, {30, 30, 30}, {3.0}},
        {"none at all", {30, 30}, {}, 10, {30, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        morvex::render::SlideshowTiming timing;
        timing.fps = {10, 1};
        timing.holds = c.holds;
        timing.transitions.assign(c.holds.size() - 1, 5);
        const std::vector<double> used = morvex::render::SyncToBeats(timing, c.onsets, c.min_hold);
        EXPECT_EQ(timing.holds, c.synced);
        ASSERT_EQ(used.size(), c.used.size());
        for (std::size_t i = 0; i < used.size(); ++i) EXPECT_NEAR(used[i], c.used[i], 1e-9);
    }
}

// A click track: libaubio finds its clicks and the transitions start on
// them (within a frame); the video is as long as the dry run says.
TEST_F(SlideshowTest, BeatSyncPutsTransitionsOnTheClicks)
{
    constexpr int kRate = 22050;
    const std::vector<double> clicks = {1.3, 2.9, 4.6, 6.2};
    // Clicks over a faint hiss, as a recording has (libaubio finds nothing
    // in exact digital silence: its adaptive threshold needs a floor).
    std::vector<std::int16_t> samples(static_cast<std::size_t>(8 * kRate), 0);
    std::uint64_t noise = 12345;
    for (std::int16_t& v : samples) {
        noise = noise * 6364136223846793005ULL + 1442695040888963407ULL;
        v = static_cast<std::int16_t>(static_cast<std::int64_t>(noise >> 58) - 32);
    }
    for (const double t : clicks)
        for (int i = 0; i < kRate / 50; ++i) {
            noise = noise * 6364136223846793005ULL + 1442695040888963407ULL;
            samples[static_cast<std::size_t>(t * kRate) + static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(static_cast<std::int64_t>(noise >> 48) - 32768) / 2;
        }
    const fs::path wav = dir_ / "clicks.wav";
    {
        const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t bytes = static_cast<std::uint32_t>(2 * samples.size());
        std::ofstream out(wav, std::ios::binary);
        out << "RIFF" << u32(36 + bytes) << "WAVE" << "fmt " << u32(16) << u16(1) << u16(1) << u32(kRate)
            << u32(2 * kRate) << u16(2) << u16(16) << "data" << u32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    }
    const fs::path out = dir_ / "beats.mkv";
    const std::vector<std::string> args = Args({"-o", out.string(), "--fps", "10", "--hold", "1.5", "--duration",
                                                "0.3", "--audio", wav.string(), "--beat-sync", "--size", "96x64"});
    const std::string printed = DryRun(args);
    // Picture 1 would hand over at 1.5 s, nearest click 1.3; picture 2 at
    // 1.5 + 0.3 + 1.5 = 3.3, nearest 2.9.
    const std::size_t at = printed.find("transitions on the beats at (s): ");
    ASSERT_NE(at, std::string::npos) << printed;
    double first = 0, second = 0;
    ASSERT_EQ(std::sscanf(printed.c_str() + at + 33, "%lf %lf", &first, &second), 2) << printed;
    EXPECT_NEAR(first, 1.3, 0.1);
    EXPECT_NEAR(second, 2.9, 0.1);
    const std::size_t total_at = printed.find(" frames, ");
    ASSERT_NE(total_at, std::string::npos);
    const std::size_t start = printed.rfind(", ", total_at) + 2;
    const long frames = std::stol(printed.substr(start, total_at - start));
    ASSERT_EQ(Run(args).status, 0);
    EXPECT_EQ(static_cast<long>(Decode(out).frames.size()), frames);
    fs::remove(wav);

    const std::string mp4 = (dir_ / "out.mp4").string();
    ExpectRefused(
        {
            {Args({"-o", mp4, "--beat-sync"}), 2, "--beat-sync: needs the music"},
            {Args({"-o", mp4, "--audio", wav.string(), "--beat-sync", "--min-hold", "-1"}), 2,
             "--min-hold -1: must not be negative"},
            {Args({"-o", mp4, "--audio", wav.string(), "--min-hold", "2"}), 2, "--min-hold: is for --beat-sync"},
        },
        mp4);
}

// The beats a dry run of `args` puts its transitions on, in seconds.
std::vector<double> BeatsOf(const std::string& printed)
{
    std::vector<double> beats;
    const std::string label = "transitions on the beats at (s):";
    const std::size_t at = printed.find(label);
    if (at == std::string::npos) return beats;
    std::istringstream line(printed.substr(at + label.size(), printed.find('\n', at) - at - label.size()));
    for (double t; line >> t;) beats.push_back(t);
    return beats;
}

// A real song as WAV and as MP3 at 192 kb/s (which drops the sound above
// 19 kHz, where the detection function used to weigh most): the
// transitions land on the same onsets, within a frame, and on onsets that
// aubio's own tool finds in the MP3 through its own decoder and resampler
// with the same detection (22.05 kHz, 512-sample windows every 256), so
// the MP3's decoded timeline is the one the tool measures on. The excerpt
// from 45 s has a run of notes 88 ms apart, where onsets kept at least
// 0.1 s apart were every other note, the MP3's half of the run not the
// WAV's, and its third transition a note away.
TEST_F(SlideshowTest, BeatSyncOnAnMp3MatchesItsWav)
{
    const std::string song = "/usr/share/games/fretsonfire/data/songs/muldjord/chaos_god/song.ogg";  // fretsonfire-songs-muldjord
    struct Excerpt {
        const char* start;
        const char* length;
        std::size_t transitions;
    };
    for (const Excerpt& e : {Excerpt{"0", "40", 9}, Excerpt{"45", "30", 8}}) {
        SCOPED_TRACE(std::string("from ") + e.start + " s");
        const fs::path wav = dir_ / "music-clip.wav", mp3 = dir_ / "music-clip.mp3";
        ASSERT_EQ(std::system(("ffmpeg -v error -y -ss " + std::string(e.start) + " -t " + e.length + " -i '" + song + "' '" +
                               wav.string() + "'").c_str()),
                  0);
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + wav.string() + "' -b:a 192k '" + mp3.string() + "'").c_str()), 0);
        const auto beats = [&](const fs::path& music) {
            std::vector<std::string> args;
            for (int i = 0; i < 10; ++i) args.push_back(paths_[static_cast<std::size_t>(i) % paths_.size()]);
            for (const char* a : {"--size", "96x64", "--audio", music.c_str(), "--beat-sync", "-o", "show.mp4"})
                args.push_back(a);
            return BeatsOf(DryRun(args));
        };
        const std::vector<double> from_wav = beats(wav), from_mp3 = beats(mp3);
        ASSERT_EQ(from_mp3.size(), e.transitions);
        ASSERT_EQ(from_wav.size(), from_mp3.size());
        constexpr double kFrame = 1 / 30.0 + 1e-6;
        for (std::size_t i = 0; i < from_mp3.size(); ++i)
            EXPECT_NEAR(from_mp3[i], from_wav[i], kFrame) << "transition " << i + 1;

        std::vector<double> aubio;
        if (std::FILE* pipe =
                popen(("aubioonset -r 22050 -B 512 -H 256 -M 0.02 -i '" + mp3.string() + "' 2>/dev/null").c_str(), "r")) {
            for (double t; std::fscanf(pipe, "%lf", &t) == 1;) aubio.push_back(t);
            EXPECT_EQ(pclose(pipe), 0);
        }
        ASSERT_GT(aubio.size(), 100u);
        for (const double t : from_mp3) {
            const auto nearest = std::min_element(aubio.begin(), aubio.end(),
                                                  [t](double a, double b) { return std::abs(a - t) < std::abs(b - t); });
            EXPECT_NEAR(*nearest, t, kFrame) << "the transition at " << t << " s";
        }
    }
}

// --- every picture checked first; text that reads; options that act ------

// A truncated JPEG last among 25 pictures stops the run before any frame:
// a dry run, which paints nothing, refuses it too. A playlist's broken
// line is named by FILE:LINE; a byte-order mark before its first is no
// part of the first path.
TEST_F(SlideshowTest, BrokenPicturesAreCaughtBeforeTheFirstFrame)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 24; ++i) pictures.push_back(paths_[static_cast<std::size_t>(i) % paths_.size()]);
    const fs::path whole = dir_ / "whole.jpg", cut = dir_ / "truncated.jpg";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=640x480 -frames:v 1 '" + whole.string() + "'").c_str()), 0);
    {
        const std::vector<std::uint8_t> bytes = FileBytes(whole);
        std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size() / 2));
    }
    pictures.push_back(cut.string());
    const fs::path out = dir_ / "out.mp4";
    std::ofstream(dir_ / "notes.jpg") << "not a picture\n";
    std::ofstream(dir_ / "bom.txt") << "\xEF\xBB\xBFpicture-0.png\npicture-1.png\n";
    std::ofstream(dir_ / "list.txt") << "\xEF\xBB\xBFpicture-0.png\n\nnotes.jpg\n";
    std::vector<std::string> dry = pictures;
    for (const char* a : {"--dry-run", "-o", out.c_str()}) dry.push_back(a);
    std::vector<std::string> run = pictures;
    for (const char* a : {"--hold", "60", "-o", out.c_str()}) run.push_back(a);
    const std::string broken = cut.string() + ": broken or truncated JPEG file";
    ExpectRefused({
        {dry, 1, broken},
        {run, 1, broken},
        {{"--playlist", (dir_ / "list.txt").string(), "-o", out.string()}, 1,
         (dir_ / "list.txt").string() + ":3: " + (dir_ / "notes.jpg").string() + ": unsupported file format"},
        },
        out);
    const std::string printed = DryRun({"--playlist", (dir_ / "bom.txt").string(), "-o", out.string()});
    EXPECT_NE(printed.find(paths_[0]), std::string::npos) << printed;
}

// Text on a flat picture, measured in the first frame: its lines (runs of
// rows with letters), how far they reach, and colour where emoji are.
TEST_F(SlideshowTest, CaptionsBreakAtNewlinesWrapAndShowEmojiInColour)
{
    constexpr int kW = 640, kH = 360;
    Picture flat{kW, kH, std::vector<std::uint8_t>(3 * kW * kH, 128)};
    const fs::path grey = dir_ / "grey.png";
    WritePng(grey, flat);
    struct Text {
        int lines = 0;
        int left = kW, right = -1, top = kH, bottom = -1;  // of the letters
        int colourful = 0;                                 // pixels far from grey
    };
    const auto measure = [&](const std::string& caption) {
        const fs::path out = dir_ / "text.mkv";
        const Result r = Run({grey.string(), grey.string(), "--caption", caption, "--hold", "0.1", "--duration", "0",
                              "--fps", "10", "--size", std::to_string(kW) + "x" + std::to_string(kH), "-o", out.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<Picture> frames = Decode(out).frames;
        fs::remove(out);
        Text t;
        if (frames.empty()) return t;
        bool in_line = false;
        for (int y = 0; y < kH; ++y) {
            bool letters = false;
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = &frames[0].rgb[3 * static_cast<std::size_t>(y * kW + x)];
                const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
                t.colourful += high - low > 80;
                if (low < 230) continue;
                letters = true;
                t.left = std::min(t.left, x);
                t.right = std::max(t.right, x);
                t.top = std::min(t.top, y);
                t.bottom = std::max(t.bottom, y);
            }
            t.lines += letters && !in_line;
            in_line = letters;
        }
        return t;
    };
    const Text one = measure("TOKYO KYOTO"), two = measure("TOKYO\nKYOTO"), typed = measure("TOKYO\\nKYOTO");
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(typed.lines, 2);
    EXPECT_EQ(one.colourful, 0);
    EXPECT_GT(two.bottom - two.top, 3 * (one.bottom - one.top) / 2);

    std::string long_text;
    while (long_text.size() < 300) long_text += "HELLO WORLD ";
    long_text.resize(300);
    const Text wrapped = measure(long_text);
    EXPECT_GE(wrapped.lines, 3);
    // Inside nine tenths of the width and the bottom third, nothing cut.
    EXPECT_GE(wrapped.left, kW / 20);
    EXPECT_LE(wrapped.right, kW - kW / 20);
    EXPECT_GE(wrapped.top, kH * 2 / 3);
    // Set no smaller than half the single line's size: its lines are at
    // least half as tall.
    EXPECT_GE((wrapped.bottom - wrapped.top) / wrapped.lines, (one.bottom - one.top) / 2);

    const Text emoji = measure("\xF0\x9F\x8E\x89\xF0\x9F\x8C\x85");  // party popper, sunrise
    EXPECT_GT(emoji.colourful, 100);

    // Past a third of the frame's height the text is cut, with a note.
    std::string too_long;
    while (too_long.size() < 3000) too_long += "HELLO WORLD ";
    const std::string line = std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --dry-run '" + grey.string() + "' '" +
                             grey.string() + "' --size 640x360 --caption '" + too_long + "' -o '" +
                             (dir_ / "x.mkv").string() + "' 2>&1 >/dev/null";
    std::string err;
    if (std::FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) err += buffer;
        EXPECT_EQ(pclose(pipe), 0);
    }
    EXPECT_NE(err.find("note: " + grey.string() + ": the caption is cut after"), std::string::npos) << err;
}

// Options the command line gives nothing to act on are refused alike; a
// draft says what it changes.
TEST_F(SlideshowTest, OptionsThatWouldDoNothingAreRefusedAndADraftSaysSo)
{
    const fs::path out = dir_ / "out.mp4";
    std::ofstream(dir_ / "styled.txt") << "picture-0.png caption-style=colour=#ff0000\npicture-1.png\n";
    std::ofstream(dir_ / "last.txt") << "picture-0.png\npicture-1.png duration=2\n";
    ExpectRefused({
        {Args({"--sort", "date", "-o", out.string()}), 2, "--sort: is for folders"},
        {Args({"-r", "-o", out.string()}), 2, "--recursive: is for folders"},
        {Args({"--date-format", "%Y", "--caption", "{name}", "-o", out.string()}), 2, "--date-format: no caption shows {date}"},
        {Args({"--caption-style", "size=0.1", "-o", out.string()}), 2, "--caption-style: there is no caption or title"},
        {Args({"--caption-style", "position=top", "--title", "Hi", "-o", out.string()}), 2,
         "--caption-style position=: is for captions"},
        {Args({"--draft", "--preset", "slow", "-o", out.string()}), 2, "--preset: a draft is encoded at the fastest preset"},
        {{"--playlist", (dir_ / "styled.txt").string(), "-o", out.string()}, 1,
         (dir_ / "styled.txt").string() + ":1: caption-style=: the picture has no caption"},
        {{"--playlist", (dir_ / "last.txt").string(), "-o", out.string()}, 1,
         (dir_ / "last.txt").string() + ":2: duration=: the show's last picture has no transition after it"},
        },
        out);
    const std::string printed = DryRun(Args({"--draft", "--size", "1920x1080", "-o", out.string()}));
    EXPECT_NE(printed.find("draft (preset ultrafast): H.264, yuv420p, 854x480"), std::string::npos) << printed;
}

}  // namespace
