// The options both modes take, given to the real tool in both modes: each
// value is accepted by both or refused by both with the same line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/render/tests/png_fixture.h"
#include "tools/render/tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 unless the command ended by itself, so it matches none of the expected exit
    // statuses.
    int status = -1;
    std::string out, err;
};

class BothModes : public testing::Test {
protected:
    // Runs before each test, so both tests start with their own two pictures; the cases within one
    // test share the folder.
    void SetUp() override
    {
        std::vector<std::uint8_t> rgb;
        // The red value wraps after 255, so pixel 256 of the 576 has red 0 again.
        for (int i = 0; i < 32 * 18; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 90, 200});
        for (const char* name : {"a.png", "b.png"}) morvex::render::fixtures::WriteRgbPng(dir_ / name, 32, 18, rgb);
    }

    // The tool with `args`, in the preview mode or as `slideshow`; "@" at
    // the start of an argument stands for the test's folder.
    Outcome Run(bool slideshow, const std::vector<std::string>& args) const
    {
        std::string command = "'" + std::string(MORVEX_RENDER_TOOL) + "'" + (slideshow ? " slideshow" : "");
        for (std::string a : args) {
            // Only a leading "@" is replaced: "@a.png" becomes the path of a.png in the folder,
            // and an "@" further on is kept.
            if (a.rfind('@', 0) == 0) a = (dir_ / a.substr(1)).string();
            // The single quotes carry an empty argument through the shell and keep "#204080" from
            // being read as a comment. An argument that itself holds a single quote would end the
            // quoting early, so no case may use one.
            command += " '" + a + "'";
        }
        command += " </dev/null >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
        Outcome o;
        // The shell truncates both output files at each run, so they are read back before Run
        // returns and hold nothing of an earlier case.
        const int raw = std::system(command.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Read(dir_ / "stdout");
        o.err = Read(dir_ / "stderr");
        return o;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stay ahead of dir_: members are initialised in the order they are declared, and dir_
    // refers to the path held by scratch_.
    morvex::render::fixtures::ScratchFolder scratch_{"morvex-both-modes"};
    const fs::path& dir_ = scratch_.path();
};

// Refused the same way, whatever else the command line holds: status 2
// (1 for a plug-in that does not load), one line, nothing written.
TEST_F(BothModes, RefuseABadValueWithTheSameLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A message names the option by its long form even when the short one was typed, as "-s" gives
    // "--size", except where the option is unknown or lacks its value: there the spelling typed is
    // kept, as in "-j: needs a value".
    const Case cases[] = {
        {{"-t", ""}, "--transition '': names no transition"},
        {{"--transition", "4,,5"}, "--transition 4,,5: an empty item in the list"},
        {{"--hold", "-1"}, "--hold -1: must not be negative"},
        {{"--hold", "soon"}, "--hold soon: not a number of seconds"},
        {{"--hold=90000"}, "--hold 90000: at most a day (86400 seconds)"},
        {{"--duration=-0.5"}, "--duration -0.5: must not be negative"},
        {{"--size", "64by48"}, "--size 64by48: not a size: WxH, or 720p, 1080p, 4k, vertical or square"},
        {{"-s", "0x10"}, "--size 0: a size is WIDTHxHEIGHT, 1 to 32768 each (e.g. 1280x720)"},
        {{"--fit", "stretch"}, "--fit stretch: unknown fit (cover, contain or blur)"},
        {{"--background", "mauve"}, "--background mauve: not a colour (white, black, grey, #RRGGBB, #RGB or R,G,B)"},
        {{"--quality", "high"}, "--quality high: the quality must be a whole number"},
        {{"--quality", "101"}, "--quality 101: the quality must be a whole number"},
        {{"-j", "2000"}, "--jobs 2000: the thread count must be 0 (automatic) to 1024"},
        {{"@a.png", "--jobs"}, "--jobs: needs a value (see --help)"},
        {{"@a.png", "-j"}, "-j: needs a value (see --help)"},
        {{"--quiet=yes"}, "--quiet: takes no value (see --help)"},
        {{"--bogus"}, "--bogus: unknown option (see --help)"},
        {{"-x"}, "-x: unknown option (see --help)"},
        {{"--list", "-q"}, "--quiet: does nothing with --list"},
        {{"--list", "@a.png"}, "--list: takes no pictures"},
        {{"--list", "--plugin", "@none.so"}, "none.so: cannot load the plug-in"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const Outcome preview = Run(false, c.args), slideshow = Run(true, c.args);
        EXPECT_NE(preview.err.find(c.message), std::string::npos) << preview.err;
        // The whole text is compared, not just the fragment above, so a difference anywhere in the
        // line fails the case.
        EXPECT_EQ(slideshow.err, preview.err);
        EXPECT_EQ(slideshow.status, preview.status);
        // The expected status is derived from the message: one that contains "plug-in" means 1,
        // any other 2. A new case for a usage error whose message mentions a plug-in would
        // therefore be expected to give 1.
        EXPECT_EQ(preview.status, c.message.find("plug-in") != std::string::npos ? 1 : 2);
        // Counting line ends makes sure that no usage text or second error follows the message.
        EXPECT_EQ(std::count(preview.err.begin(), preview.err.end(), '\n'), 1) << preview.err;
        EXPECT_FALSE(fs::exists(dir_ / "out")) << "the preview wrote";
    }
}

// Accepted by both: a preview of the two pictures and a slideshow's plan
// of them, each with the value.
TEST_F(BothModes, TakeEveryGoodValue)
{
    // Each entry is added to the end of both command lines below, so it must make sense to a
    // preview and to a slideshow alike.
    const std::vector<std::vector<std::string>> cases = {
        {"-t", "4,wipe-right"},
        {"-t", "4", "--transition", "7,0"},
        {"--hold", "0.5"},
        {"--duration=0.3"},
        {"-s", "64x36"},
        {"--size", "vertical"},
        {"--fit", "contain"},
        {"--fit", "blur"},
        {"--background", "#204080"},
        {"--quality", "40"},
        {"-j2"},
        {"-q"},
        {"--plugin", MORVEX_PLUGIN_LIBRARY},
    };
    for (const std::vector<std::string>& c : cases) {
        std::string shown;
        for (const std::string& a : c) shown += " " + a;
        SCOPED_TRACE(shown);
        // The preview already has "-t 0", so the cases with -t also check that the option may be
        // given again.
        std::vector<std::string> preview = {"@a.png", "@b.png", "-t", "0", "-b", "2", "--no-sheet", "-o", "@out"};
        // With --dry-run the value is taken and the show planned, without the time a video would
        // need.
        std::vector<std::string> slideshow = {"@a.png", "@b.png", "--dry-run", "-o", "@show.mp4"};
        preview.insert(preview.end(), c.begin(), c.end());
        slideshow.insert(slideshow.end(), c.begin(), c.end());
        const Outcome p = Run(false, preview), s = Run(true, slideshow);
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(s.status, 0) << s.err;
        // The next case's preview starts without the folder this one was told to write to.
        fs::remove_all(dir_ / "out");
    }
    // What stops before any work: the same answer in both modes, but for
    // each mode's own help.
    struct Alone {
        const char* option;
        // Whether both modes must print the same text; the help differs between them, so for it
        // only the status and a non-empty preview output are checked.
        bool same;
    };
    for (const Alone& c : {Alone{"--help", false}, Alone{"-h", false}, Alone{"--version", true}, Alone{"-V", true},
                           Alone{"--list", true}}) {
        SCOPED_TRACE(c.option);
        const Outcome p = Run(false, {c.option}), s = Run(true, {c.option});
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_FALSE(p.out.empty());
        if (c.same) {
            EXPECT_EQ(s.out, p.out);
        }
    }
}

}  // namespace
