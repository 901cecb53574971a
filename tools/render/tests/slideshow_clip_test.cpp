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
#include "tools/render/slideshow/beat_sync.h"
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

// The frames of `path`'s video, as ffprobe counts them.
long CountedFrames(const std::string& probe)
{
    const std::size_t at = probe.find("nb_read_frames=");
    return at == std::string::npos ? -1 : std::stol(probe.substr(at + 15));
}

// --fit-to-music: whatever the songs, crossfades, clips and beats, the
// video ends within a frame of the music's end (the sum of the songs less
// the crossfades), and its sound with it.
TEST_F(SlideshowClipTest, FitToMusicEndsTheShowWithTheMusic)
{
    MakeSong("seven.mp3", 440, 7);
    MakeSong("three.wav", 440, 3);
    MakeSong("four.ogg", 660, 4);
    MakeSong("twelve.flac", 550, 12);
    // Clicks every 0.9 s over a faint hum (libaubio finds nothing in
    // exact silence).
    Make("-f lavfi -i \"aevalsrc=exprs='0.002*sin(2*PI*97*t)+if(lt(mod(t\\,0.9)\\,0.02)\\,0.8*sin(2*PI*1500*t)\\,0)':"
         "s=22050:d=8\" " + Path("clicks.wav"));
    MakeCountingClip("talk.mp4", 24, 1.5, false);
    const std::string p0 = Path("picture-0.png"), p1 = Path("picture-1.png"), p2 = Path("picture-2.png");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        double music;  // seconds
    };
    const std::vector<Case> cases = {
        {"holds made shorter", {p0, p1, p2, p0, "--audio", Path("seven.mp3")}, 7},
        {"holds made longer", {p0, p1, p2, "--hold", "1", "--audio", Path("twelve.flac")}, 12},
        {"two songs crossfading, a clip kept",
         {p0, Path("talk.mp4"), p1, "--audio", Path("three.wav"), "--audio", Path("four.ogg"), "--audio-crossfade", "1"},
         6},
        {"from a start point, on the beats",
         {p0, p1, p2, p0, "--audio", Path("clicks.wav"), "--audio-start", "0.5", "--beat-sync"},
         7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        const std::string out = Path("fitted.mkv");
        args.insert(args.end(), {"--fit-to-music", "--size", "96x64", "--fps", "30", "--duration", "0.5", "-o", out});
        const Outcome r = Render(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string probe = Probe(out, "stream=codec_name,nb_read_frames");
        EXPECT_LE(std::fabs(static_cast<double>(CountedFrames(probe)) / kFps - c.music), 1.0 / kFps) << probe;
        EXPECT_LE(std::fabs(static_cast<double>(Sound(out).size()) / 44100 - c.music), 1.0 / kFps);
        fs::remove(out);
    }
    // The clip keeps its run; the beats are listed.
    const Outcome planned = Shell(std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --dry-run" +
                                      Quoted({p0, Path("talk.mp4"), p1, "--audio", Path("clicks.wav"), "--fit-to-music",
                                              "--beat-sync", "-o", Path("x.mkv")}),
                                  dir_ / "stderr");
    ASSERT_EQ(planned.status, 0) << planned.err;
    EXPECT_NE(planned.out.find("1.500  "), std::string::npos) << planned.out;
    EXPECT_NE(planned.out.find("transitions on the beats at (s): "), std::string::npos) << planned.out;
}

// Options with nothing to act on in the show are refused, one line each,
// before anything is written; so are broken clips. Values that cannot be
// used as given are used cut to fit, with a note.
TEST_F(SlideshowClipTest, UnusedOptionsAndBrokenClipsAreRefusedAndCutValuesNoted)
{
    MakeCountingClip("talk.mp4", 24, 1.5, true);
    MakeCountingClip("quiet.mp4", 24, 1, false);
    MakeSong("one.wav", 440, 2);
    MakeSong("two.wav", 660, 3);
    MakeSong("sound.mp4", 440, 1);  // a sound file named as a clip
    // An MKV cut short: its header says 3 s, its pictures stop before.
    Make("-f lavfi -i testsrc2=s=96x64:r=25:d=3 -c:v libx264 " + Path("whole.mkv"));
    {
        std::ifstream in(Path("whole.mkv"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream(Path("cut.mkv"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 5);
    }
    const std::string p0 = Path("picture-0.png"), p1 = Path("picture-1.png"), out = Path("out.mp4");
    std::ofstream(Path("panned.txt")) << "picture-0.png\ntalk.mp4 pan=0,0,1,1:0.2,0.2,0.5,0.5\n";
    std::ofstream(Path("held.txt")) << "picture-0.png\ntalk.mp4 hold=1\n";
    std::ofstream(Path("broken.txt")) << "picture-0.png\n\ncut.mkv\n";
    struct Refusal {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Refusal> refusals = {
        {{p0, p1, "--clip-audio", "mix"}, 2, "--clip-audio: the show has no video clips"},
        {{p0, p1, "--clip-max", "2"}, 2, "--clip-max: the show has no video clips"},
        {{p0, Path("quiet.mp4"), "--clip-audio", "mute"}, 2, "--clip-audio: none of the show's video clips has sound"},
        {{p0, Path("talk.mp4"), "--clip-audio", "mix", "-o", Path("out.gif")}, 2, "--clip-audio: .gif carries no sound"},
        {{p0, p1, "--clip-audio", "loud"}, 2, "--clip-audio loud: mix or mute"},
        {{p0, p1, "--clip-max", "0"}, 2, "--clip-max 0: a clip plays for more than 0 s"},
        {{"--built-in", "--clip-max", "1"}, 2, "--clip-max: the built-in pictures have no video clips"},
        {{p0, p1, "--audio", Path("one.wav"), "--audio-crossfade", "1"}, 2,
         "--audio-crossfade: is for two or more --audio files"},
        {{p0, p1, "--audio-start", "1"}, 2, "--audio-start: is for --audio"},
        {{p0, p1, "--fit-to-music"}, 2, "--fit-to-music: needs the music: give --audio FILE"},
        {{p0, p1, "--audio", Path("one.wav"), "--fit-to-music", "--audio-loop"}, 2,
         "--audio-loop: has nothing to play again"},
        {{p0, p1, "--audio", Path("one.wav"), "--min-hold", "1"}, 2, "--min-hold: is for --beat-sync and --fit-to-music"},
        {{p0, p1, "--audio", Path("one.wav"), "--audio-start", "5"}, 2, "--audio-start 5.000: " + Path("one.wav") +
                                                                             " lasts 2.000 s"},
        {{p0, Path("cut.mkv")}, 1, Path("cut.mkv") + ": broken or truncated video clip: its pictures end at"},
        {{p0, Path("sound.mp4")}, 1, Path("sound.mp4") + ": has no video stream"},
        {{p0, Path("none.mov")}, 1, Path("none.mov") + ": cannot open: No such file or directory"},
        // Clips neither move nor take --hold.
        {{Path("talk.mp4"), Path("quiet.mp4"), "--pan-zoom"}, 2,
         "--pan-zoom: every picture is a video clip or its playlist line gives its own pan="},
        {{Path("talk.mp4"), Path("quiet.mp4"), "--hold", "2"}, 2,
         "--hold: every picture is a video clip or its playlist line gives its own hold="},
        {{"--playlist", Path("held.txt"), "--clip-max", "2"}, 2,
         "--clip-max: every video clip's playlist line gives its own hold="},
        {{"--playlist", Path("panned.txt")}, 1, Path("panned.txt") + ":2: pan=: a video clip is shown whole"},
        {{"--playlist", Path("broken.txt")}, 1,
         Path("broken.txt") + ":3: " + Path("cut.mkv") + ": broken or truncated video clip"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", out});
        const Outcome r = Render(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(Written("out.mp4") || Written("out.gif"));
    }

    std::ofstream(Path("list.txt")) << "talk.mp4 hold=9\npicture-0.png\n";
    struct Cut {
        std::vector<std::string> args;
        std::string note;
    };
    const std::vector<Cut> cuts = {
        {{"--playlist", Path("list.txt")}, "note: " + Path("list.txt") + ":1: hold=9.000: " + Path("talk.mp4") +
                                               " lasts 1.500 s: it plays that long"},
        {{p0, p1, "--audio", Path("one.wav"), "--audio", Path("two.wav"), "--audio-crossfade", "5"},
         "note: --audio-crossfade 5.000: longer than half a song; 1.000 s used"},
        {{p0, Path("talk.mp4"), "-o", Path("out.gif")}, "note: .gif carries no sound: the video clips' sound is left out"},
        {{p0, p1, p0, p1, "--audio", Path("one.wav"), "--fit-to-music"},
         "note: --fit-to-music: the music lasts 2.000 s, the show at least 7.000 s (--min-hold 1.000): the show runs "
         "on after it"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.note);
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", out});
        const Outcome r = Shell(std::string("'") + MORVEX_RENDER_TOOL + "' slideshow --dry-run" + Quoted(args),
                                dir_ / "stderr");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "morvex-render: " + c.note + "\n");
    }
}

// A folder's clips are listed with its pictures, by their extensions, and
// --sort date takes a clip's recording date from its container.
TEST_F(SlideshowClipTest, FoldersListClipsAndDateThemByTheirRecording)
{
    fs::create_directories(dir_ / "trip");
    morvex::render::fixtures::WriteRgbPng(dir_ / "trip" / "a.png", kWidth, kHeight, pictures_[0]);
    Make("-f lavfi -i testsrc2=s=96x64:r=25:d=0.2 -c:v libx264 -metadata creation_time=2001-02-03T04:05:06Z " +
         Path("trip/b.MOV"));
    std::ofstream(dir_ / "trip" / "c.txt") << "notes";
    const std::vector<std::string> listed =
        morvex::render::ListFolder((dir_ / "trip").string(), morvex::render::SortOrder::kDate, false, 0);
    // The clip was recorded in 2001, the picture's only date is its file's.
    EXPECT_EQ(listed, (std::vector<std::string>{(dir_ / "trip" / "b.MOV").string(), (dir_ / "trip" / "a.png").string()}));
    const std::time_t recorded = 981173106;  // 2001-02-03 04:05:06 UTC
    std::tm local{};
    localtime_r(&recorded, &local);
    EXPECT_EQ(morvex::render::FormatDate(morvex::render::DateOfPicture((dir_ / "trip" / "b.MOV").string()),
                                         "%Y-%m-%d %H:%M:%S"),
              morvex::render::FormatDate({local, false}, "%Y-%m-%d %H:%M:%S"));
}

// With --pan-zoom the pictures move and the clips do not: a clip's frames
// are those of the same show without it, byte for byte.
TEST_F(SlideshowClipTest, PanAndZoomLeaveTheClipsStill)
{
    MakeCountingClip("talk.mp4", 24, 1, false);
    std::vector<std::vector<Rgb>> shows;
    for (const bool moving : {false, true}) {
        std::vector<std::string> args = {Path("picture-0.png"), Path("talk.mp4"), Path("picture-1.png"), "--size",
                                         "96x64", "--hold", "0.3", "--duration", "0.2", "-o", Path("show.mkv")};
        if (moving) args.insert(args.end(), {"--pan-zoom", "--seed", "1"});
        const Outcome r = Render(args);
        ASSERT_EQ(r.status, 0) << r.err;
        shows.push_back(Frames(Path("show.mkv")));
    }
    ASSERT_EQ(shows[0].size(), shows[1].size());
    // 9 frames held, 6 of transition, then the clip's 30.
    for (std::size_t k = 15; k < 45; ++k) EXPECT_EQ(shows[0][k], shows[1][k]) << "output frame " << k;
    EXPECT_NE(shows[0][3], shows[1][3]);  // the picture before moves
}

// A clip's run may end early on a beat but not run past the clip; each
// transition aims at its own planned start, so that moves do not add up.
TEST(BeatSyncAroundClips, ClipsEndNoLaterAndMovesDoNotAddUp)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> holds;    // frames at 10 fps; transitions 5 frames each
        std::vector<std::int64_t> longest;  // a limit per hold, 0: none
        std::vector<double> onsets;         // seconds
        std::vector<std::int64_t> synced;
    };
    const std::vector<Case> cases = {
        {"a picture takes the later beat", {30, 30}, {0, 0}, {2.8, 3.1}, {31, 30}},
        {"a clip ends on the earlier", {30, 30}, {30, 0}, {2.8, 3.1}, {28, 30}},
        {"a clip with no beat in it keeps its run", {30, 30}, {30, 0}, {3.1}, {30, 30}},
        // Beats every 0.9 s, holds of 1.6 s: were each move counted from the
        // last, the show would end 0.7 s early; aiming at the planned starts
        // (1.6, 3.7, 5.8, 7.9 s), the last transition takes the beat at 8.1 s.
        {"moves do not add up", {16, 16, 16, 16, 16}, {}, {0.9, 1.8, 2.7, 3.6, 4.5, 5.4, 6.3, 7.2, 8.1},
         {18, 13, 13, 22, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        morvex::render::SlideshowTiming timing;
        timing.fps = {10, 1};
        timing.holds = c.holds;
        timing.transitions.assign(c.holds.size() - 1, 5);
        morvex::render::SyncToBeats(timing, c.onsets, 10, c.longest);
        EXPECT_EQ(timing.holds, c.synced);
    }
}

}  // namespace
