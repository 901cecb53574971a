// The plug-ins in GStreamer, through its frei0r wrapper: gst-inspect-1.0
// lists them as frei0r-mixer-morvex-<slug> elements, and a pipeline of two
// still pictures at a fixed progress writes the 24-bit frame the progress
// rule names, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frei0r/host_programs.h"
#include "engine/catalogue/transition_list.h"

namespace {

using morvex_test::RunProgram;
using morvex_test::ScratchFolder;

// Only the build's plug-ins, and a registry of the test's own, so that no
// other run on the machine sees or disturbs it.
void UseTheBuildsPlugins(const ScratchFolder& folder)
{
    setenv("FREI0R_PATH", MORVEX_FREI0R_DIR, 1);
    setenv("GST_REGISTRY", (folder.path / "registry.bin").c_str(), 1);
}

TEST(GStreamer, InspectListsEveryTransition)
{
    ScratchFolder folder("gst-inspect");
    UseTheBuildsPlugins(folder);
    ASSERT_EQ(RunProgram({"gst-inspect-1.0", "frei0r"}, folder.path / "out", folder.path / "err"), 0)
        << morvex_test::ReadText(folder.path / "err");
    const std::string listed = morvex_test::ReadText(folder.path / "out");
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const std::string element = std::string("frei0r-mixer-morvex-") + morvex::kTransitionList[i].slug + ": ";
        EXPECT_NE(listed.find(element), std::string::npos) << element << "not in:\n" << listed;
    }
}

TEST(GStreamer, StillPicturesAtFixedProgressGiveTheEngineFrames)
{
    ScratchFolder folder("gst-launch");
    UseTheBuildsPlugins(folder);
    const int width = 45, height = 29;
    const morvex_test::RgbaPicture from = morvex_test::NoisePicture(width, height, 21);
    const morvex_test::RgbaPicture to = morvex_test::NoisePicture(width, height, 22);
    const std::string from_png = (folder.path / "from.png").string(), to_png = (folder.path / "to.png").string();
    ASSERT_TRUE(morvex_test::WritePng(from_png, from));
    ASSERT_TRUE(morvex_test::WritePng(to_png, to));

    int compared = 0, differing = 0;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        // progress = k / 44 for odd k lands inside a frame's span for b = 31
        // and 16; the ends 0 and 1 give the first and last frames. The odd k
        // move on with the transition, round the 22 odd values below 44.
        const std::uint32_t limit = morvex::kTransitionList[i].max_frames, odd = 2 * static_cast<std::uint32_t>(i % 22) + 1;
        struct Setting {
            std::uint32_t k;  // progress = k / 44
            std::uint32_t b;  // frames = b / limit
        } settings[] = {{0, limit}, {odd, limit}, {44, limit}, {44 - odd, std::min<std::uint32_t>(16, limit)}};
        for (const Setting& s : settings) {
            const std::string slug = morvex::kTransitionList[i].slug;
            char progress[64], frames[64];
            std::snprintf(progress, sizeof progress, "progress=%.17g", s.k / 44.0);
            std::snprintf(frames, sizeof frames, "frames=%.17g", s.b / static_cast<double>(limit));
            const std::string out_png = (folder.path / (slug + ".png")).string();
            const std::vector<std::string> argv = {
                "gst-launch-1.0", "-q",
                "filesrc", "location=" + from_png, "!", "pngdec", "!", "videoconvert", "!", "video/x-raw,format=RGBA", "!", "mix.sink_0",
                "filesrc", "location=" + to_png, "!", "pngdec", "!", "videoconvert", "!", "video/x-raw,format=RGBA", "!", "mix.sink_1",
                "frei0r-mixer-morvex-" + slug, "name=mix", progress, frames,
                "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "pngenc", "!", "filesink", "location=" + out_png};
            ASSERT_EQ(RunProgram(argv, folder.path / "gst.out", folder.path / "gst.err"), 0)
                << slug << ": " << morvex_test::ReadText(folder.path / "gst.err");
            int w = 0, h = 0;
            const std::vector<std::uint8_t> frame = morvex_test::ReadPngRgb(out_png, &w, &h);
            ASSERT_EQ(w, width) << slug;
            ASSERT_EQ(h, height) << slug;
            const std::uint32_t a = std::min(s.b - 1, s.k * s.b / 44);
            const std::size_t pixels = morvex_test::DifferingPixels(frame, morvex_test::ReferenceFrame(i, from, to, a, s.b));
            ++compared;
            if (pixels != 0) {
                ++differing;
                ADD_FAILURE() << slug << " at " << progress << " " << frames << " should be frame " << a << " of "
                              << s.b << "; " << pixels << " pixels differ";
            }
        }
    }
    std::printf("gst-launch-1.0: %d frames compared, %d differ\n", compared, differing);
}

}  // namespace
