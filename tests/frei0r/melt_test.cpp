// The plug-ins in MLT's melt, as an editor built on MLT drives them: a
// two-track project, each transition over n frames with progress keyframed
// from 0 to 1 (at its last frame, or one past it for the slideshow's
// frames), rendered to a lossless RGB file; every frame decoded must be the
// 24-bit frame the progress rule names, byte for byte. And the README's
// -mixer example, run as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "frei0r/host_programs.h"
#include "frei0r/timeline_frames.h"
#include "engine/catalogue/transition_list.h"

namespace {

using morvex_test::RunProgram;
using morvex_test::ScratchFolder;

TEST(Melt, ListsEveryTransition)
{
    ScratchFolder folder("melt-query");
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    ASSERT_EQ(RunProgram({"melt", "-query", "transitions"}, folder.path / "out", folder.path / "err"), 0)
        << morvex_test::ReadText(folder.path / "err");
    const std::string listed = morvex_test::ReadText(folder.path / "out");
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const std::string service = std::string("  - frei0r.morvex-") + morvex::kTransitionList[i].slug + "\n";
        EXPECT_NE(listed.find(service), std::string::npos) << service << "not in:\n" << listed;
    }
}

TEST(Melt, TwoTrackProjectGivesTheEngineFrames)
{
    ScratchFolder folder("melt-project");
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    // Odd sizes: the pictures pass through MLT's RGBA and FFV1's bgr0 as they are.
    const int width = 37, height = 23;
    const morvex_test::RgbaPicture from = morvex_test::NoisePicture(width, height, 11);
    const morvex_test::RgbaPicture to = morvex_test::NoisePicture(width, height, 12);
    ASSERT_TRUE(morvex_test::WritePng(folder.path / "from.png", from));
    ASSERT_TRUE(morvex_test::WritePng(folder.path / "to.png", to));

    // Keyframes as an editor sets them and as the slideshow's frames need
    // them, in turn by fours, so that every span is rendered both ways.
    std::vector<morvex_test::PlacedTransition> placed = morvex_test::EveryTransitionInTurn();
    for (morvex_test::PlacedTransition& p : placed)
        if ((p.index / 4) % 2 == 1) p.keyframes = morvex_test::Keyframes::kPastLastFrame;
    const std::string last = std::to_string(morvex_test::TimelineLength(placed) - 1);
    std::vector<std::string> argv = {"melt", "-quiet", "-profile", "square_pal",
                                     "pixbuf:" + (folder.path / "from.png").string(), "out=" + last,
                                     "-track", "pixbuf:" + (folder.path / "to.png").string(), "out=" + last};
    for (const morvex_test::PlacedTransition& p : placed) {
        const int one_at = p.keyframes == morvex_test::Keyframes::kPastLastFrame ? p.n : p.n - 1;
        argv.insert(argv.end(), {"-transition", std::string("frei0r.morvex-") + morvex::kTransitionList[p.index].slug,
                                 "in=" + std::to_string(p.first), "out=" + std::to_string(p.first + p.n - 1),
                                 "a_track=0", "b_track=1", "progress=0=0;" + std::to_string(one_at) + "=1",
                                 "frames=" + morvex_test::FramesValue(p.b, morvex::kTransitionList[p.index].max_frames)});
    }
    const std::string video = (folder.path / "out.mkv").string();
    argv.insert(argv.end(), {"-consumer", "avformat:" + video, "vcodec=ffv1", "pix_fmt=bgr0", "an=1",
                             "width=" + std::to_string(width), "height=" + std::to_string(height), "real_time=-2"});
    ASSERT_EQ(RunProgram(argv, folder.path / "melt.out", folder.path / "melt.err"), 0)
        << morvex_test::ReadText(folder.path / "melt.err");
    morvex_test::ExpectTheEngineFrames(folder, video, from, to, placed, "melt");
}

// The README's example of a mix in one playlist (-mix … -mixer …), as a
// shell runs it: its command, backslash continuations joined.
std::string ReadmeMixerExample()
{
    std::ifstream in(MORVEX_README);
    std::string block, line;
    bool in_block = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (in_block && block.find(" -mixer frei0r.morvex-") != std::string::npos) break;
            in_block = !in_block;
            block.clear();
        } else if (in_block) {
            block += line + "\n";
        }
    }
    return std::regex_replace(block, std::regex("\\\\\n *"), "");
}

// The pictures' RGB as ffmpeg decodes them, or an empty picture.
morvex_test::RgbaPicture DecodedPicture(const ScratchFolder& folder, const std::string& file, int width, int height)
{
    const std::string raw = (folder.path / "picture.rgb").string();
    if (RunProgram({"ffmpeg", "-v", "error", "-y", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgba", raw},
                   folder.path / "ffmpeg.out", folder.path / "ffmpeg.err") != 0)
        return {};
    const std::string rgba = morvex_test::ReadText(raw);
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};
    return {width, height, std::vector<std::uint8_t>(rgba.begin(), rgba.end())};
}

double MeanDifference(const std::string& rgb, std::size_t at, const std::vector<std::uint8_t>& expected)
{
    double sum = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<std::uint8_t>(rgb[at + i])) - static_cast<int>(expected[i]));
    return sum / static_cast<double>(expected.size());
}

// Without progress keyframes a mixer stays on its first frame; with the
// README's, the mix walks through the transition. The README's command
// runs as written (H.264, so frames are compared within a tolerance, and
// each mix frame is much nearer its own frame than the first).
TEST(Melt, ReadmeMixerExampleRunsAsWritten)
{
    ScratchFolder folder("melt-readme-mixer");
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    const std::string command = ReadmeMixerExample();
    ASSERT_EQ(command.rfind("melt ", 0), 0u) << "no -mixer example in " << MORVEX_README << ":\n" << command;
    std::smatch m;
    const auto find = [&command, &m](const char* pattern) {
        return std::regex_search(command, m, std::regex(pattern)) ? m[1].str() : std::string();
    };
    const std::string slug = find("frei0r\\.morvex-([a-z0-9-]+)"), video = find("avformat:(\\S+)");
    const int mix = std::atoi(find("-mix ([0-9]+)").c_str());
    std::vector<std::string> pictures;
    std::vector<int> outs;
    const std::regex clip("(\\S+\\.jpg) out=([0-9]+)");
    for (auto it = std::sregex_iterator(command.begin(), command.end(), clip); it != std::sregex_iterator(); ++it) {
        pictures.push_back((*it)[1]);
        outs.push_back(std::atoi((*it)[2].str().c_str()));
    }
    ASSERT_EQ(pictures.size(), 2u) << command;
    int index = -1;
    for (int i = 0; i < morvex::kTransitionCount; ++i)
        if (slug == morvex::kTransitionList[i].slug) index = i;
    ASSERT_GE(index, 0) << command;
    ASSERT_GT(mix, 1) << command;

    // Two smooth full-HD photographs, the profile's size, as JPEG files.
    const int width = 1920, height = 1080;
    const char* gradients[] = {"gradients=size=1920x1080:c0=0x802010:c1=0xd06030:seed=1",
                               "gradients=size=1920x1080:c0=0x20a0e0:c1=0x30f080:seed=2"};
    morvex_test::RgbaPicture decoded[2];
    for (int i = 0; i < 2; ++i) {
        const std::string file = (folder.path / pictures[static_cast<std::size_t>(i)]).string();
        ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", gradients[i], "-frames:v", "1", file},
                             folder.path / "ffmpeg.out", folder.path / "ffmpeg.err"),
                  0)
            << morvex_test::ReadText(folder.path / "ffmpeg.err");
        decoded[i] = DecodedPicture(folder, file, width, height);
        ASSERT_EQ(decoded[i].width, width);
    }

    ASSERT_EQ(RunProgram({"sh", "-c", "cd '" + folder.path.string() + "' && " + command}, folder.path / "melt.out",
                         folder.path / "melt.err"),
              0)
        << command << "\n" << morvex_test::ReadText(folder.path / "melt.err");

    // The frames to look at: the first (the from-picture), the mix's first,
    // middle and last, and the last (the to-picture).
    const int mix_start = outs[0] + 1 - mix, last = outs[0] + outs[1] + 1 - mix;
    struct Look {
        int frame;
        std::vector<std::uint8_t> expected;
    };
    const auto mix_frame = [&](int k) {
        const std::uint32_t a = std::min(30u, static_cast<std::uint32_t>(k * 31 / (mix - 1)));
        return morvex_test::ReferenceFrame(index, decoded[0], decoded[1], a, 31);
    };
    const std::vector<Look> looks = {{0, morvex_test::RgbOf(decoded[0])},
                                     {mix_start, mix_frame(0)},
                                     {mix_start + mix / 2, mix_frame(mix / 2)},
                                     {mix_start + mix - 1, mix_frame(mix - 1)},
                                     {last, morvex_test::RgbOf(decoded[1])}};
    std::string select;
    for (const Look& look : looks) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(look.frame) + ")";
    const std::string raw = (folder.path / "frames.rgb").string();
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", (folder.path / video).string(), "-vf", "select=" + select,
                          "-vsync", "0", "-f", "rawvideo", "-pix_fmt", "rgb24", raw},
                         folder.path / "ffmpeg.out", folder.path / "ffmpeg.err"),
              0)
        << morvex_test::ReadText(folder.path / "ffmpeg.err");
    const std::string frames = morvex_test::ReadText(raw);
    const std::size_t frame_size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    ASSERT_EQ(frames.size(), frame_size * looks.size()) << "frames of " << video;
    const std::vector<std::uint8_t> first = mix_frame(0);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << video << " frame " << looks[i].frame);
        const double off = MeanDifference(frames, i * frame_size, looks[i].expected);
        EXPECT_LT(off, 3.0);
        if (i == 2 || i == 3) {
            EXPECT_LT(4 * off, MeanDifference(frames, i * frame_size, first)) << "the mix did not move";
        }
    }
}

}  // namespace
