// The plug-ins in MLT's melt, as an editor built on MLT drives them: a
// two-track project, each transition over n frames with progress keyframed
// from 0 to 1, rendered to a lossless RGB file; every frame decoded must be
// the 24-bit frame the progress rule names, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frei0r/host_programs.h"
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

    // Editor frames n and plug-in frames b per transition, in turn: fewer
    // editor frames than plug-in frames, as many, more, and very few of each.
    struct Span {
        int n;
        std::uint32_t b;
    };
    const Span spans[] = {{9, 31}, {31, 31}, {47, 10}, {5, 3}};
    struct Placed {
        int index, first, n;
        std::uint32_t b;
    };
    std::vector<Placed> placed;
    int total = 0;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const Span& s = spans[i % 4];
        placed.push_back({i, total, s.n, std::min<std::uint32_t>(s.b, morvex::kTransitionList[i].max_frames)});
        total += s.n;
    }
    std::vector<std::string> argv = {"melt", "-quiet", "-profile", "square_pal",
                                     "pixbuf:" + (folder.path / "from.png").string(), "out=" + std::to_string(total - 1),
                                     "-track", "pixbuf:" + (folder.path / "to.png").string(),
                                     "out=" + std::to_string(total - 1)};
    for (const Placed& p : placed) {
        char frames[64];
        // The frame count as a fraction of the transition's frame limit.
        std::snprintf(frames, sizeof frames, "frames=%.17g",
                      p.b / static_cast<double>(morvex::kTransitionList[p.index].max_frames));
        argv.insert(argv.end(), {"-transition", std::string("frei0r.morvex-") + morvex::kTransitionList[p.index].slug,
                                 "in=" + std::to_string(p.first), "out=" + std::to_string(p.first + p.n - 1),
                                 "a_track=0", "b_track=1", "progress=0=0;" + std::to_string(p.n - 1) + "=1", frames});
    }
    const std::string video = (folder.path / "out.mkv").string();
    argv.insert(argv.end(), {"-consumer", "avformat:" + video, "vcodec=ffv1", "pix_fmt=bgr0", "an=1",
                             "width=" + std::to_string(width), "height=" + std::to_string(height), "real_time=-2"});
    ASSERT_EQ(RunProgram(argv, folder.path / "melt.out", folder.path / "melt.err"), 0)
        << morvex_test::ReadText(folder.path / "melt.err");

    const std::string raw = (folder.path / "out.rgb").string();
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", raw},
                         folder.path / "ffmpeg.out", folder.path / "ffmpeg.err"),
              0)
        << morvex_test::ReadText(folder.path / "ffmpeg.err");
    const std::string decoded = morvex_test::ReadText(raw);
    const std::size_t frame_size = static_cast<std::size_t>(width) * height * 3;
    ASSERT_EQ(decoded.size(), frame_size * static_cast<std::size_t>(total)) << "frames decoded";

    int compared = 0, differing = 0;
    for (const Placed& p : placed) {
        for (int k = 0; k < p.n; ++k) {
            // The rule in exact arithmetic: a = min(b - 1, floor(k / (n - 1) × b)).
            const std::uint32_t a = std::min(p.b - 1, static_cast<std::uint32_t>(k) * p.b / static_cast<std::uint32_t>(p.n - 1));
            const std::size_t at = static_cast<std::size_t>(p.first + k) * frame_size;
            const std::vector<std::uint8_t> frame(decoded.begin() + static_cast<std::ptrdiff_t>(at),
                                                  decoded.begin() + static_cast<std::ptrdiff_t>(at + frame_size));
            const std::size_t pixels = morvex_test::DifferingPixels(frame, morvex_test::ReferenceFrame(p.index, from, to, a, p.b));
            ++compared;
            if (pixels != 0) {
                ++differing;
                ADD_FAILURE() << morvex::kTransitionList[p.index].slug << ": editor frame " << k << " of " << p.n
                              << " should be frame " << a << " of " << p.b << "; " << pixels << " pixels differ";
            }
        }
    }
    std::printf("melt: %d frames of %d transitions compared, %d differ\n", compared, morvex::kTransitionCount, differing);
}

}  // namespace
