// morvex-render slideshow --export-mlt, rendered by MLT's melt with the
// build's frei0r plug-ins: the project of a show of the plug-in's
// transitions gives the tool's own lossless frames byte for byte, from
// wherever the project and its pictures are moved; the tool's own pieces
// (its fades, captions, title, pan and zoom) come out close to the tool's
// frames in MLT's own arithmetic; the music is an audio track of the
// show's length, faded out, played again with --audio-loop. Both sides
// are FFV1 in packed RGB, decoded by ffmpeg.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tools/render/tests/png_fixture.h"
#include "tools/render/tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFps = 25;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a program run ended.
struct Ran {
    int status = -1;  // its exit status; -1: killed or never started
    bool hung = false;
    std::string err;
};

// Runs argv (found on PATH) in `folder`, its output to files there, killed
// after `seconds`.
Ran RunIn(const fs::path& folder, const std::vector<std::string>& argv, int seconds = 120)
{
    const fs::path out = folder / "program.out", err = folder / "program.err";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || std::freopen(out.c_str(), "wb", stdout) == nullptr ||
            std::freopen(err.c_str(), "wb", stderr) == nullptr)
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Ran ran;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ran.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ran.hung && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    ran.err = ReadText(err);
    return ran;
}

// `project` rendered by melt into `video`, lossless RGB, two frames
// rendered at once (as editors render), the audio as FLAC or none. melt
// 7.12 now and then starts its encoder and then waits forever without
// writing a frame, whatever the project: such a run is killed and made
// once more.
Ran RenderWithMelt(const fs::path& folder, const std::string& project, const std::string& video, bool audio,
                   bool qt = false)
{
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    // MLT's text filter sets text with Qt where MLT 7.12's Qt module starts
    // (DISPLAY set, as on a desktop; Qt's offscreen platform needs no
    // display server), else with Pango.
    if (qt) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("DISPLAY", "", 1);
    } else {
        unsetenv("DISPLAY");
    }
    const std::vector<std::string> argv = {"melt", "-quiet", project, "-consumer", "avformat:" + video, "vcodec=ffv1",
                                           "pix_fmt=bgr0", audio ? "acodec=flac" : "an=1", "real_time=-2"};
    Ran ran = RunIn(folder, argv);
    if (ran.hung) ran = RunIn(folder, argv);
    return ran;
}

// The tool's slideshow, run in `folder`.
Ran RunTool(const fs::path& folder, const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {MORVEX_RENDER_TOOL, "slideshow", "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    return RunIn(folder, argv);
}

// A video's frames as RGB bytes, top row first, one after another.
std::string DecodedFrames(const fs::path& folder, const std::string& video)
{
    const std::string raw = video + ".rgb";
    const Ran r = RunIn(folder, {"ffmpeg", "-v", "error", "-y", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadText(folder / raw);
}

// The audio as 8 kHz mono 16-bit samples.
std::vector<std::int16_t> DecodedSound(const fs::path& folder, const std::string& video)
{
    const std::string raw = video + ".pcm";
    const Ran r = RunIn(folder, {"ffmpeg", "-v", "error", "-y", "-i", video, "-vn", "-ac", "1", "-ar", "8000", "-f",
                                 "s16le", raw});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string bytes = ReadText(folder / raw);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), 2 * samples.size());
    return samples;
}

// RGB noise: any resampling or misplaced row shows in every pixel.
std::vector<std::uint8_t> Noise(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::uint8_t& v : rgb) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(seed >> 24);
    }
    return rgb;
}

// Smooth colours of their own, as photographs have, which lossy steps keep.
std::vector<std::uint8_t> Gradient(int width, int height, int seed)
{
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = x / double(width), v = y / double(height);
            rgb.push_back(static_cast<std::uint8_t>(40 + 170 * std::fabs(std::sin(3.1 * (u + 0.3 * seed)))));
            rgb.push_back(static_cast<std::uint8_t>(40 + 170 * v * (seed % 2 == 0 ? 1 : 1 - u)));
            rgb.push_back(static_cast<std::uint8_t>(60 + 40 * seed + 60 * std::cos(2.0 * (v + u))));
        }
    return rgb;
}

// A 24-bit BMP stored bottom-up, as Windows writes them: the tool hands it
// to the plug-in in that order.
void WriteBottomUpBmp(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const std::uint32_t stride = (3 * static_cast<std::uint32_t>(width) + 3) / 4 * 4;
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> file(54 + pixels, 0);
    const auto put32 = [&file](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                file[54 + stride * static_cast<std::uint32_t>(height - 1 - y) + 3 * static_cast<std::uint32_t>(x) +
                     static_cast<std::uint32_t>(c)] = rgb[3 * static_cast<std::size_t>(y * width + x) + 2 -
                                                          static_cast<std::size_t>(c)];
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

// A WAV file of a tone, `seconds` long, 8 kHz mono.
void WriteTone(const fs::path& path, double seconds)
{
    const std::uint32_t samples = static_cast<std::uint32_t>(8000 * seconds);
    std::vector<std::uint8_t> file(44 + 2 * samples, 0);
    const auto put = [&file](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::memcpy(file.data(), "RIFF", 4);
    put(4, 36 + 2 * samples, 4);
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 8000, 4);
    put(28, 16000, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(file.data() + 36, "data", 4);
    put(40, 2 * samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put(44 + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 8000))),
            2);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

// A show of the plug-in's transitions only: its project, moved elsewhere
// with its pictures and rendered by melt from another folder, gives every
// frame of the tool's lossless video, byte for byte. The pictures reach
// the plug-in fitted three ways (reduced and cropped, as stored in a
// bottom-up BMP, enlarged); the transitions have fewer output frames than
// the plug-in's limit (9 of 9) and more (47 showing 31); the music's track
// and its mix are in the project and must leave the pictures alone.
TEST(MltExport, PlugInTransitionsGiveTheToolsFramesWhereverTheProjectGoes)
{
    morvex::render::fixtures::ScratchFolder scratch("morvex-mlt");
    const fs::path& dir = scratch.path();
    const int width = 37, height = 23;  // odd: rows of any length pass through every step
    morvex::render::fixtures::WriteRgbPng(dir / "wide.png", 61, 33, Noise(61, 33, 1));
    WriteBottomUpBmp(dir / "stored.bmp", width, height, Noise(width, height, 2));
    morvex::render::fixtures::WriteRgbPng(dir / "small.png", 20, 13, Noise(20, 13, 3));
    WriteTone(dir / "tone.wav", 1);
    std::ofstream(dir / "show.txt") << "wide.png transition=circle-in duration=0.36\n"
                                       "stored.bmp transition=wipe-right duration=1.88\n"
                                       "small.png\n";
    fs::create_directories(dir / "made");
    const Ran tool = RunTool(dir, {"--playlist", "show.txt", "--size", "37x23", "--fps", std::to_string(kFps), "--hold",
                                   "0.2", "--audio", "tone.wav", "-o", "tool.mkv", "--export-mlt", "made/show.mlt"});
    ASSERT_EQ(tool.status, 0) << tool.err;
    fs::rename(dir / "made", dir / "moved");

    const Ran melt = RenderWithMelt(dir, "moved/show.mlt", "melt.mkv", true);
    ASSERT_EQ(melt.status, 0) << melt.err;
    const std::string expected = DecodedFrames(dir, "tool.mkv"), got = DecodedFrames(dir, "melt.mkv");
    const std::size_t frame = 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t frames = 3 * 5 + 9 + 47;
    ASSERT_EQ(expected.size(), frames * frame);
    ASSERT_EQ(got.size(), frames * frame);
    for (std::size_t k = 0; k < frames; ++k)
        EXPECT_EQ(got.compare(k * frame, frame, expected, k * frame, frame), 0) << "frame " << k << " differs";
}

// Each of the tool's own pieces, in MLT's own services: melt's frames stay
// close to the tool's on every frame (the mean difference of a byte within
// the case's bound), so each piece is there, at its place, running the
// right way. The bounds hold MLT's arithmetic (its luma mixes in YUV), its
// text (Pango's or Qt's, not the tool's FreeType) and its resampling; a piece
// missing, misplaced by a frame or reversed is off by tens.
TEST(MltExport, ToolsOwnPiecesComeOutCloseToTheToolsFrames)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        double bound;
        bool qt = false;  // the text set by Qt, not Pango
    };
    const std::vector<Case> cases = {
        {"crossfade", {"-t", "crossfade"}, 2.5},
        {"fade-black", {"-t", "fade-black,circle-in", "--fade-out", "0.4"}, 2.5},
        {"end-fades", {"-t", "circle-in", "--fade-in", "0.4", "--fade-out", "0.4", "--background", "#e08020"}, 2.5},
        {"caption", {"-t", "circle-in", "--caption", "{index} of {count}"}, 6},
        {"title", {"-t", "circle-in", "--title", "Summer"}, 6},
        {"caption-qt", {"-t", "circle-in", "--caption", "{index} of {count}"}, 6, true},
        {"title-qt", {"-t", "circle-in", "--title", "Summer"}, 6, true},
        {"pan-zoom", {"-t", "circle-in,crossfade", "--pan-zoom", "--seed", "3"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        morvex::render::fixtures::ScratchFolder scratch(std::string("morvex-mlt-") + c.name);
        const fs::path& dir = scratch.path();
        const int width = 160, height = 90;
        for (int i = 0; i < 3; ++i)
            morvex::render::fixtures::WriteRgbPng(dir / ("photo-" + std::to_string(i) + ".png"), 120, 80,
                                                  Gradient(120, 80, i));
        std::vector<std::string> options = {"photo-0.png", "photo-1.png", "photo-2.png", "--size", "160x90", "--fps",
                                            std::to_string(kFps), "--hold", "0.4", "--duration", "0.4"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        options.insert(options.end(), {"-o", "tool.mkv", "--export-mlt", "show.mlt"});
        const Ran tool = RunTool(dir, options);
        ASSERT_EQ(tool.status, 0) << tool.err;
        const Ran melt = RenderWithMelt(dir, "show.mlt", "melt.mkv", false, c.qt);
        ASSERT_EQ(melt.status, 0) << melt.err;
        const std::string expected = DecodedFrames(dir, "tool.mkv"), got = DecodedFrames(dir, "melt.mkv");
        const std::size_t frame = 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_GT(expected.size(), 0u);
        double worst = 0;
        std::size_t worst_frame = 0;
        for (std::size_t k = 0; k < expected.size() / frame; ++k) {
            double sum = 0;
            for (std::size_t i = k * frame; i < (k + 1) * frame; ++i)
                sum += std::abs(static_cast<int>(static_cast<std::uint8_t>(got[i])) -
                                static_cast<int>(static_cast<std::uint8_t>(expected[i])));
            if (sum / static_cast<double>(frame) > worst) {
                worst = sum / static_cast<double>(frame);
                worst_frame = k;
            }
        }
        EXPECT_LE(worst, c.bound) << "frame " << worst_frame;
        std::printf("%s: at most %.2f a byte off (frame %zu)\n", c.name, worst, worst_frame);
    }
}

// A project that cannot be made, or options it has no place for: one line
// naming the cause, and neither the project nor its pictures' folder.
TEST(MltExport, BadCommandLinesLeaveNoProject)
{
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--export-mlt", "show.xml"}, 2, "--export-mlt show.xml: an MLT project's name ends in .mlt"},
        {{"--export-mlt", "show.mlt", "--codec", "hevc"}, 2, "--codec: is for the video: give -o FILE"},
        {{"--export-mlt", "show.mlt", "--quality", "20"}, 2, "--quality: is for the video: give -o FILE"},
        {{"--export-mlt", "show.mlt", "-o", "show.avi"}, 2, "show.avi: unknown video type"},
        {{"--export-mlt", "show.mlt", "missing.png"}, 1, "missing.png: cannot open"},
        {{"--export-mlt", "show.mlt", "broken.png"}, 1, "broken.png: "},
        {{"--export-mlt", "taken.mlt"}, 1, "taken-pictures: is a file"},
        {{"--export-mlt", "show.mlt", "clip.mp4"}, 1, "clip.mp4: --export-mlt: an MLT project of the show holds pictures, not video clips"},
        {{"--export-mlt", "show.mlt", "--audio", "a.wav", "--audio", "b.wav"}, 2, "--audio: --export-mlt: an MLT project of the show holds one song"},
        {{"--export-mlt", "show.mlt", "--draft"}, 2, "--draft: is for the video (-o)"},
    };
    morvex::render::fixtures::ScratchFolder scratch("morvex-mlt-refused");
    const fs::path& dir = scratch.path();
    morvex::render::fixtures::WriteRgbPng(dir / "photo.png", 16, 9, Noise(16, 9, 4));
    fs::copy_file(dir / "photo.png", dir / "broken.png");
    fs::resize_file(dir / "broken.png", fs::file_size(dir / "broken.png") / 2);
    std::ofstream(dir / "taken-pictures") << "mine";
    ASSERT_EQ(RunIn(dir, {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=black:s=16x8:r=5:d=0.4", "-c:v", "mpeg4",
                          "clip.mp4"}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> options = {"photo.png", "photo.png"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const Ran r = RunTool(dir, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        for (const char* left : {"show.mlt", "show-pictures", "taken.mlt", "show.avi"})
            EXPECT_FALSE(fs::exists(dir / left)) << left;
    }
    EXPECT_EQ(ReadText(dir / "taken-pictures"), "mine");
}

// The root mean square of the samples from `from` to `to` seconds.
double Loudness(const std::vector<std::int16_t>& samples, double from, double to)
{
    const std::size_t begin = static_cast<std::size_t>(from * 8000), end = static_cast<std::size_t>(to * 8000);
    double sum = 0;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// The music: as long as the show (3.2 s), at its level at the start,
// silent after a 1 s track or that track again with --audio-loop, and
// fading out over the last half second.
TEST(MltExport, MusicIsATrackOfTheShowsLengthFadedOut)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "--audio-loop" : "once");
        morvex::render::fixtures::ScratchFolder scratch(loop ? "morvex-mlt-loop" : "morvex-mlt-once");
        const fs::path& dir = scratch.path();
        WriteTone(dir / "tone.wav", 1);
        std::vector<std::string> options = {"--built-in", "-t", "circle-in,box-in", "--hold", "0.8", "--duration",
                                            "0.4", "--fps", std::to_string(kFps), "--audio", "tone.wav",
                                            "--audio-fade", "0.5", "--export-mlt", "show.mlt"};
        if (loop) options.push_back("--audio-loop");
        const Ran tool = RunTool(dir, options);
        ASSERT_EQ(tool.status, 0) << tool.err;
        ASSERT_FALSE(fs::exists(dir / "tool.mkv"));
        const Ran melt = RenderWithMelt(dir, "show.mlt", "melt.mkv", true);
        ASSERT_EQ(melt.status, 0) << melt.err;
        const std::vector<std::int16_t> sound = DecodedSound(dir, "melt.mkv");
        // The audio stream ends with its last whole block.
        EXPECT_NEAR(static_cast<double>(sound.size()) / 8000, 3.2, 0.1);
        const double level = Loudness(sound, 0.1, 0.9);
        EXPECT_GT(level, 0.5 * 8000 / std::sqrt(2.0)) << "the tone is missing or faint";
        if (loop)
            EXPECT_NEAR(Loudness(sound, 1.1, 1.9), level, 0.1 * level);
        else
            EXPECT_LT(Loudness(sound, 1.1, 1.9), 0.01 * level);
        const double fading = Loudness(sound, 2.75, 2.95), end = Loudness(sound, 3.1, 3.2);
        if (loop) {
            EXPECT_LT(fading, 0.8 * level);
            EXPECT_GT(fading, 0.2 * level);
            EXPECT_LT(end, 0.2 * level);
        }
    }
}

}  // namespace
