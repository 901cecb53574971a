// morvex-render slideshow with video clips among the pictures and a
// soundtrack of several songs: the fixtures are made by the ffmpeg program
// (phone-like clips: H.264 with AAC, a rotation tag), the tool is run as a
// user runs it, and its videos are read back with ffprobe and ffmpeg: the
// streams and their lengths, the clips' frames, the plug-in's frames around
// them, and the sound measured tone by tone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "morvex/npi.h"
#include "tools/render/input/folder_listing.h"
#include "tools/render/input/picture_date.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/tests/png_fixture.h"
#include "tools/render/tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFps = 30;

using Rgb = std::vector<std::uint8_t>;  // a frame, red, green, blue, top row first

struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// `command` through the shell, its standard error kept in `err_file`.
Outcome Shell(const std::string& command, const fs::path& err_file)
{
    Outcome o;
    if (std::FILE* pipe = popen((command + " 2>'" + err_file.string() + "'").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) o.out.append(buffer, n);
        const int raw = pclose(pipe);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::ifstream in(err_file);
    o.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return o;
}

std::string Quoted(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words) text += " '" + w + "'";
    return text;
}

// A smooth picture of its own for each seed.
Rgb Gradient(int seed)
{
    Rgb p;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            p.push_back(static_cast<std::uint8_t>(30 + 2 * x + 40 * seed));
            p.push_back(static_cast<std::uint8_t>(200 - 3 * y));
            p.push_back(static_cast<std::uint8_t>(90 + 50 * seed + x));
        }
    return p;
}

// A bottom-up packed 24-bit picture of an RGB frame, as the plug-in takes it.
std::vector<std::uint8_t> Dib(const Rgb& p)
{
    const std::size_t stride = (3 * kWidth + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(40 + stride * kHeight);
    const std::int32_t header[] = {40, kWidth, kHeight};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[14] = 24;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                dib[40 + stride * static_cast<std::size_t>(kHeight - 1 - y) + 3 * static_cast<std::size_t>(x) +
                    static_cast<std::size_t>(c)] = p[3 * static_cast<std::size_t>(y * kWidth + x) + 2 - static_cast<std::size_t>(c)];
    return dib;
}

// Output frames k = 0 ... n-1 of plug-in transition `index` from `from` to
// `to`, by the frame rule.
std::vector<Rgb> PluginFrames(const Rgb& from, const Rgb& to, int index, std::int64_t n)
{
    const std::vector<std::uint8_t> a = Dib(from), b = Dib(to);
    const NpiHandle h = npiInitialize(a.data(), b.data(), index);
    EXPECT_NE(h, 0u);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(npiGetFrame(h, 0, 0, nullptr)));
    const std::size_t stride = (3 * kWidth + 3) / 4 * 4;
    std::vector<Rgb> frames;
    for (std::int64_t k = 0; k < n; ++k) {
        const morvex::render::PluginFrame f = morvex::render::TransitionFrame(k, n, NPI_MAX_FRAMES);
        EXPECT_EQ(npiGetFrame(h, f.a, f.b, frame.data()), NPI_OK);
        Rgb p;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 2; c >= 0; --c)
                    p.push_back(frame[40 + stride * static_cast<std::size_t>(kHeight - 1 - y) +
                                      3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(c)]);
        frames.push_back(std::move(p));
    }
    npiCloseHandle(h);
    return frames;
}

// The amplitude of the `hertz` tone in samples [from, to) seconds of
// `sound` at `rate`: a single-frequency Fourier sum over the window.
double Tone(const std::vector<float>& sound, int rate, double from, double to, double hertz)
{
    std::complex<double> sum = 0;
    const std::size_t a = static_cast<std::size_t>(from * rate);
    const std::size_t b = std::min(sound.size(), static_cast<std::size_t>(to * rate));
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(sound[i]) * std::polar(1.0, -2 * M_PI * hertz * static_cast<double>(i) / rate);
    return b > a ? 2 * std::abs(sum) / static_cast<double>(b - a) : 0;
}

class SlideshowClipTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            pictures_.push_back(Gradient(i));
            morvex::render::fixtures::WriteRgbPng(Path("picture-" + std::to_string(i) + ".png"), kWidth, kHeight,
                                                  pictures_.back());
        }
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A fixture made by the ffmpeg program; the test stops when it cannot be.
    void Make(const std::string& arguments)
    {
        const Outcome o = Shell("ffmpeg -nostdin -v error -y " + arguments, dir_ / "ffmpeg-stderr");
        ASSERT_EQ(o.status, 0) << arguments << "\n" << o.err;
    }

    // A phone-like clip: `seconds` of grey frames at `rate`, frame n of
    // luma 20 + 6n (so each frame says which it is), H.264 in MP4, with a
    // 1000 Hz tone in AAC when `sound`.
    void MakeCountingClip(const std::string& name, int rate, double seconds, bool sound)
    {
        std::string arguments = "-f lavfi -i \"color=black:s=96x64:r=" + std::to_string(rate) + ":d=" +
                                std::to_string(seconds) + ",geq=lum='20+6*N':cb=128:cr=128\" ";
        if (sound) arguments += "-f lavfi -i \"sine=f=1000:r=44100:d=" + std::to_string(seconds) + "\" -c:a aac ";
        Make(arguments + "-c:v libx264 -qp 0 -pix_fmt yuv420p -shortest " + Path(name));
    }

    // A tone of `hertz` for `seconds` (amplitude 1/8) in `name`'s format.
    void MakeSong(const std::string& name, int hertz, double seconds)
    {
        Make("-f lavfi -i \"sine=f=" + std::to_string(hertz) + ":r=44100:d=" + std::to_string(seconds) + "\" " +
             Path(name));
    }

    Outcome Render(const std::vector<std::string>& args)
    {
        return Shell(std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --quiet" + Quoted(args), dir_ / "stderr");
    }

    // What ffprobe says of `path`'s streams, one "key=value|..." line each.
    std::string Probe(const std::string& path, const std::string& entries)
    {
        return Shell("ffprobe -v error -count_frames -show_entries " + entries + " -of compact=p=0 '" + path + "'",
                     dir_ / "ffprobe-stderr")
            .out;
    }

    // Every frame of `path`'s video as RGB, decoded by ffmpeg.
    std::vector<Rgb> Frames(const std::string& path)
    {
        const Outcome o = Shell("ffmpeg -nostdin -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -", dir_ / "ffmpeg-stderr");
        EXPECT_EQ(o.status, 0) << o.err;
        const std::size_t size = 3 * kWidth * kHeight;
        std::vector<Rgb> frames;
        for (std::size_t at = 0; at + size <= o.out.size(); at += size)
            frames.emplace_back(o.out.begin() + static_cast<std::ptrdiff_t>(at),
                                o.out.begin() + static_cast<std::ptrdiff_t>(at + size));
        return frames;
    }

    // `path`'s sound as mono samples at 44.1 kHz, decoded by ffmpeg.
    std::vector<float> Sound(const std::string& path)
    {
        const Outcome o =
            Shell("ffmpeg -nostdin -v error -i '" + path + "' -ac 1 -ar 44100 -f f32le -", dir_ / "ffmpeg-stderr");
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<float> samples(o.out.size() / sizeof(float));
        std::memcpy(samples.data(), o.out.data(), samples.size() * sizeof(float));
        return samples;
    }

    bool Written(const std::string& name) const { return fs::exists(dir_ / name); }

    morvex::render::fixtures::ScratchFolder scratch_{"morvex-slideshow-clip"};
    const fs::path& dir_ = scratch_.path();
    std::vector<Rgb> pictures_;
};

// The clip frame a counting clip shows: its grey, back from the video's
// Y'CbCr in limited range.
int CountedFrame(const Rgb& frame)
{
    const std::size_t centre = 3 * static_cast<std::size_t>(kHeight / 2 * kWidth + kWidth / 2);
    const double luma = frame[centre + 1] * 219.0 / 255 + 16;
    return static_cast<int>(std::lround((luma - 20) / 6));
}

// Pictures, a clip with sound at 24 fps, a rotated clip without sound at
// 25 fps, two songs crossfaded, losslessly (.mkv): the streams and their
// lengths; every clip frame from the clip, each shown from the output
// frame nearest to its time; the plug-in's frames into the clip from its
// first frame and out of it from its last; the turned clip upright; the
// songs one after the other, crossfading, the first ducked under the
// clip's tone while the clip plays and not under the silent clip.
TEST_F(SlideshowClipTest, ClipsAndSongsMakeTheStreamsFramesAndSoundOfTheTimeline)
{
    MakeCountingClip("talk.mp4", 24, 1.5, true);
    // Coded landscape, left red and right blue, with the display matrix a
    // phone held upright writes (ffprobe: "rotation=-90"), which turns it a
    // quarter clockwise: upright it is a portrait, red on top. (This ffmpeg
    // writes the matrix when it copies a stream, not when it encodes one.)
    Make("-f lavfi -i \"color=red:s=48x64:r=25:d=1[l];color=blue:s=48x64:r=25:d=1[r];[l][r]hstack\" -c:v libx264 "
         "-pix_fmt yuv420p " + Path("upright.mov"));
    Make("-i " + Path("upright.mov") + " -c copy -metadata:s:v:0 rotate=270 " + Path("turned.mov"));
    MakeSong("one.wav", 440, 3.5);
    MakeSong("two.ogg", 660, 2.5);
    const std::string out = Path("show.mkv");
    const Outcome r = Render({Path("picture-0.png"), Path("talk.mp4"), Path("picture-1.png"), Path("turned.mov"),
                              Path("picture-2.png"), "--size", "96x64", "--fps", "30", "--hold", "0.6", "--duration",
                              "0.3", "-t", "4", "--audio", Path("one.wav"), "--audio", Path("two.ogg"),
                              "--audio-crossfade", "0.5", "--audio-fade", "0", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;

    // Holds of 18 frames, transitions of 9, the clips' runs 45 and 30.
    constexpr int kTalk = 27, kTalkEnd = 72, kTurned = 108, kTurnedEnd = 138, kTotal = 165;
    const std::string streams = Probe(out, "stream=codec_name,width,height,nb_read_frames,sample_rate");
    EXPECT_NE(streams.find("codec_name=ffv1|width=96|height=64|nb_read_frames=165\n"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=flac|sample_rate=44100|"), std::string::npos) << streams;
    const std::vector<float> sound = Sound(out);
    EXPECT_EQ(sound.size(), static_cast<std::size_t>(kTotal * 44100 / kFps));

    const std::vector<Rgb> frames = Frames(out);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kTotal));
    // Clip frame n starts at output frame round(n x 30 / 24) and lasts
    // until the next starts.
    for (int k = kTalk; k < kTalkEnd; ++k) {
        int expected = 0;
        for (int n = 0; n < 36; ++n)
            if (std::floor(n * 30.0 / 24 + 0.5) <= k - kTalk) expected = n;
        EXPECT_EQ(CountedFrame(frames[static_cast<std::size_t>(k)]), expected) << "output frame " << k;
    }
    const std::vector<Rgb> into = PluginFrames(pictures_[0], frames[kTalk], 4, 9);
    const std::vector<Rgb> out_of = PluginFrames(frames[kTalkEnd - 1], pictures_[1], 4, 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(frames[static_cast<std::size_t>(kTalk - 9 + k)], into[static_cast<std::size_t>(k)]) << "into, " << k;
        EXPECT_EQ(frames[static_cast<std::size_t>(kTalkEnd + k)], out_of[static_cast<std::size_t>(k)]) << "out of, " << k;
    }
    for (int k = kTurned; k < kTurnedEnd; ++k) {
        const Rgb& f = frames[static_cast<std::size_t>(k)];
        const std::size_t top = 3 * (8 * kWidth + kWidth / 2), bottom = 3 * (56 * kWidth + kWidth / 2);
        EXPECT_TRUE(f[top] > 200 && f[top + 2] < 60 && f[bottom] < 60 && f[bottom + 2] > 200)
            << "output frame " << k << ": red on top, blue below";
    }

    // The clip plays from 0.9 s to 2.4 s, the turned one from 3.6 s to
    // 4.6 s; the songs cross from 3.0 s to 3.5 s, linearly (each at half
    // its level on average), and the second ends with the show at 5.5 s.
    struct Window {
        double from, to;
        double a440, a660, a1000;  // amplitudes
    };
    const double full = 0.125, ducked = full * 0.25;
    const Window windows[] = {
        {0.05, 0.35, full, 0, 0},           // the first song alone
        {1.0, 1.9, ducked, 0, full},        // under the clip's tone
        {3.0, 3.5, full / 2, full / 2, 0},  // the crossfade
        {3.6, 5.4, 0, full, 0},             // the second song, not under the silent clip
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(std::to_string(w.from) + " s to " + std::to_string(w.to) + " s");
        EXPECT_NEAR(Tone(sound, 44100, w.from, w.to, 440), w.a440, 0.004);
        EXPECT_NEAR(Tone(sound, 44100, w.from, w.to, 660), w.a660, 0.004);
        EXPECT_NEAR(Tone(sound, 44100, w.from, w.to, 1000), w.a1000, 0.012);  // AAC's loss
    }
}

}  // namespace
