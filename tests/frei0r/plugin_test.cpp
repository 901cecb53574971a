// The plug-ins as a host loads them: what each says of itself, its two
// parameters, the frames it paints against the DLL's 24-bit frames, calls
// no host should make, and instances on several threads.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frei0r/frei0r_host.h"
#include "frei0r/reference_frame.h"
#include "engine/catalogue/transition_list.h"

namespace {

using morvex_test::Frei0rPlugin;
using morvex_test::RgbaPicture;

// The index must be a row of the catalogue: it goes into the list unchecked, so a -1 from Index
// must not reach here.
std::string PluginPath(int index)
{
    return std::string(MORVEX_FREI0R_DIR) + "/morvex-" + morvex::kTransitionList[index].slug + ".so";
}

// A failed open is recorded with ADD_FAILURE, because the ASSERT macros return without a value and
// cannot stand in a function that returns one. The caller gets null and has to check it before
// use.
std::unique_ptr<Frei0rPlugin> Load(int index)
{
    auto plugin = std::make_unique<Frei0rPlugin>();
    std::string error;
    if (!plugin->Open(PluginPath(index), &error)) {
        ADD_FAILURE() << PluginPath(index) << ": " << error;
        return nullptr;
    }
    return plugin;
}

// Searches the catalogue by its text, so the tests do not depend on the order of rows. Returns the
// first match, or -1 when no row has the slug.
int Index(const char* slug)
{
    for (int i = 0; i < morvex::kTransitionCount; ++i)
        if (std::string(morvex::kTransitionList[i].slug) == slug) return i;
    return -1;
}

// One instance painting one frame, as a host drives it.
struct Painter {
    // Held by reference, so the plug-in must outlive the painter. The tests declare the painter
    // after the plug-in, and it is therefore destroyed first.
    Frei0rPlugin& plugin;
    // Null when construct refuses the size; the destructor then has nothing to hand back.
    f0r_instance_t instance;

    Painter(Frei0rPlugin& p, int width, int height)
        : plugin(p), instance(p.construct(static_cast<unsigned>(width), static_cast<unsigned>(height)))
    {
    }
    ~Painter()
    {
        if (instance != nullptr) plugin.destruct(instance);
    }
    // The interface takes the value through a pointer, here to the by-value argument, which lives
    // only until the call returns.
    void Set(int param, double value) { plugin.set_param_value(instance, &value, param); }
    double Get(int param)
    {
        // -7.0 lies outside 0 to 1, so a call that writes nothing cannot pass for one that
        // returned a kept value.
        double value = -7.0;
        plugin.get_param_value(instance, &value, param);
        return value;
    }
    RgbaPicture Paint(const RgbaPicture& from, const RgbaPicture& to)
    {
        // The output starts as 0x5A in all bytes, so a pixel the plug-in skips keeps alpha 0x5A
        // and fails Opaque. Both inputs must have the same size, as only the size of from is used.
        // The null argument is the third input frame, which a two-input mixer does not have.
        RgbaPicture out{from.width, from.height, std::vector<std::uint8_t>(from.rgba.size(), 0x5A)};
        plugin.update2(instance, 0.0, reinterpret_cast<const std::uint32_t*>(from.rgba.data()),
                       reinterpret_cast<const std::uint32_t*>(to.rgba.data()), nullptr,
                       reinterpret_cast<std::uint32_t*>(out.rgba.data()));
        return out;
    }
};

// The parameters' positions in the interface, in the order of the names that
// EachDescribesItsTransition expects.
constexpr int kProgress = 0, kFrames = 1;

bool Opaque(const RgbaPicture& p)
{
    // Byte 3 is the first pixel's alpha, and a step of 4 stays on alpha. The noise pictures have
    // random alpha, so output that merely copied an input's alpha would show here.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 255) return false;
    return true;
}

TEST(Frei0rPlugin, EachDescribesItsTransition)
{
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const morvex::TransitionListing& row = morvex::kTransitionList[i];
        SCOPED_TRACE(row.slug);
        auto plugin = Load(i);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->init(), 1);
        f0r_plugin_info_t info{};
        plugin->get_plugin_info(&info);
        EXPECT_EQ(std::string(info.name), std::string("morvex-") + row.slug);
        EXPECT_EQ(std::string(info.explanation), row.description);
        EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
        EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
        EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
        EXPECT_EQ(info.num_params, 2);
        const char* names[] = {"progress", "frames"};
        for (int p = 0; p < 2; ++p) {
            f0r_param_info_t param{};
            plugin->get_param_info(&param, p);
            EXPECT_EQ(std::string(param.name), names[p]);
            EXPECT_EQ(param.type, F0R_PARAM_DOUBLE);
            EXPECT_NE(param.explanation, nullptr);
        }
        Painter painter(*plugin, 16, 8);
        ASSERT_NE(painter.instance, nullptr);
        // A new instance starts at progress 0 and frames 1, before any value is set. Later tests
        // rely on this, setting only the parameter they vary.
        EXPECT_EQ(painter.Get(kProgress), 0.0);
        EXPECT_EQ(painter.Get(kFrames), 1.0);
        plugin->deinit();
    }
}

TEST(Frei0rPlugin, ParameterValuesAreKeptWithinZeroToOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values outside the range go to the nearer end, infinities included. NaN has no nearer end
    // and gives the parameter's starting value instead: 0 for progress, 1 for frames.
    struct Case {
        int param;
        double value, kept;
    } cases[] = {
        {kProgress, 0.25, 0.25}, {kProgress, -0.5, 0.0}, {kProgress, 1.5, 1.0}, {kProgress, inf, 1.0},
        {kProgress, -inf, 0.0},  {kProgress, nan, 0.0},  {kFrames, 0.5, 0.5},    {kFrames, 0.0, 0.0},
        {kFrames, 31.0, 1.0},    {kFrames, -1.0, 0.0},   {kFrames, nan, 1.0},    {kFrames, -inf, 0.0},
    };
    auto plugin = Load(Index("box-in"));
    ASSERT_NE(plugin, nullptr);
    for (const Case& c : cases) {
        Painter painter(*plugin, 8, 8);
        // 0.75 is set first so that the kept value must come from the second call. Setting
        // progress to -0.5 should give 0, which is also the starting value, so without this step
        // an ignored call would pass.
        painter.Set(c.param, 0.75);
        painter.Set(c.param, c.value);
        EXPECT_EQ(painter.Get(c.param), c.kept) << "param " << c.param << " set to " << c.value;
    }
}

// Which frame a of b a progress and frames value show. 64 × 1 pictures
// under horizontal-slide-in: the frames of every b up to 31 differ.
TEST(Frei0rPlugin, ProgressAndFramesChooseTheFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With this transition's limit of 31, b is frames × 31 rounded to nearest and at least 1: 0.5
    // gives 15.5, so 16, and 0.01 gives 0.31, so 1. Then a is progress × b rounded down, at most b
    // - 1: 0.5 of 16 is frame 8. Any allowance that lifts 15/22 × 22 to 15 must stay small, since
    // 0.0322 × 31 = 0.9982 must still give frame 0.
    struct Case {
        double progress, frames;
        std::uint32_t a, b;
    } cases[] = {
        {0.0, 1.0, 0, 31},         {1.0, 1.0, 30, 31},         {0.5, 1.0, 15, 31},
        {0.999, 1.0, 30, 31},      {1.0 / 31, 1.0, 1, 31},     {0.0323, 1.0, 1, 31},
        {0.0322, 1.0, 0, 31},      {15.0 / 22, 22.0 / 31, 15, 22},  // 15/22 × 22 rounds to just below 15
        {0.3, 3.0 / 31, 0, 3},     {2.0 / 3, 3.0 / 31, 2, 3},  {1.0, 3.0 / 31, 2, 3},
        {0.7, 0.0, 0, 1},          {0.5, 0.01, 0, 1},          {0.5, 0.5, 8, 16},
        {-3.0, 1.0, 0, 31},        {7.0, 1.0, 30, 31},         {nan, 1.0, 0, 31},
        {0.5, nan, 15, 31},        {0.5, 9.0, 15, 31},         {0.5, -2.0, 0, 1},
    };
    const int index = Index("horizontal-slide-in");
    auto plugin = Load(index);
    ASSERT_NE(plugin, nullptr);
    // Different seeds, so a pixel taken from the wrong picture or column shows up as a difference.
    const RgbaPicture from = morvex_test::NoisePicture(64, 1, 1), to = morvex_test::NoisePicture(64, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << ", frames " << c.frames);
        Painter painter(*plugin, 64, 1);
        painter.Set(kProgress, c.progress);
        painter.Set(kFrames, c.frames);
        const RgbaPicture out = painter.Paint(from, to);
        EXPECT_EQ(morvex_test::RgbOf(out), morvex_test::ReferenceFrame(index, from, to, c.a, c.b))
            << "expected frame " << c.a << " of " << c.b;
        // RgbOf drops alpha and the reference frame has none, so alpha needs this check of its
        // own.
        EXPECT_TRUE(Opaque(out));
    }
}

// Every transition at sizes hosts rarely give, first, middle and last frame.
TEST(Frei0rPlugin, EveryTransitionAtOddAndOnePixelSizes)
{
    // Widths such as 7 give the 24-bit reference padded rows (21 bytes of colour in a stride of
    // 24), while the RGBA frames have no padding. One-pixel sides try the smallest shapes a
    // transition can divide.
    struct Size {
        int width, height;
    } sizes[] = {{1, 1}, {1, 6}, {7, 1}, {2, 3}, {37, 23}, {64, 36}};
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        auto plugin = Load(i);
        ASSERT_NE(plugin, nullptr);
        for (const Size& s : sizes) {
            const RgbaPicture from = morvex_test::NoisePicture(s.width, s.height, 3);
            const RgbaPicture to = morvex_test::NoisePicture(s.width, s.height, 4);
            for (const double progress : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(testing::Message() << morvex::kTransitionList[i].slug << " " << s.width << " x "
                                                << s.height << ", progress " << progress);
                Painter painter(*plugin, s.width, s.height);
                ASSERT_NE(painter.instance, nullptr);
                painter.Set(kProgress, progress);
                // frames = 1: the transition's frame limit.
                const std::uint32_t b = morvex::kTransitionList[i].max_frames;
                // The same rule in whole numbers: progress 0.5 gives b / 2 rounded down, so 15 of
                // 31, and progress 1 would give b itself, one past the last frame, so it is held
                // at b - 1.
                const std::uint32_t a = progress == 0.0 ? 0 : (progress == 1.0 ? b - 1 : b / 2);
                const RgbaPicture out = painter.Paint(from, to);
                EXPECT_EQ(morvex_test::RgbOf(out), morvex_test::ReferenceFrame(i, from, to, a, b));
                EXPECT_TRUE(Opaque(out));
            }
        }
    }
}

// A host computing in another rounding mode gets the same frames, and its
// mode back.
TEST(Frei0rPlugin, FramesDoNotDependOnTheHostsRoundingMode)
{
    const RgbaPicture from = morvex_test::NoisePicture(91, 45, 9), to = morvex_test::NoisePicture(91, 45, 10);
    // The reference frames are all computed here, before the rounding mode is first changed, so
    // that they hold the default mode's results. expected[i][a] is frame a of 9 of transition i.
    std::vector<std::vector<std::uint8_t>> expected[morvex::kTransitionCount];
    for (int i = 0; i < morvex::kTransitionCount; ++i)
        for (std::uint32_t a = 0; a < 9; ++a) expected[i].push_back(morvex_test::ReferenceFrame(i, from, to, a, 9));
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (int i = 0; i < morvex::kTransitionCount; ++i) {
            auto plugin = Load(i);
            ASSERT_NE(plugin, nullptr);
            Painter painter(*plugin, from.width, from.height);
            // Dividing by the transition's own limit makes the plug-in choose 9 frames: with a
            // limit of 31, 9/31 × 31 rounds to 9.
            painter.Set(kFrames, 9.0 / morvex::kTransitionList[i].max_frames);
            for (std::uint32_t a = 0; a < 9; ++a) {
                // Aims at the middle of a frame's share of progress: for a = 4 it is 0.5, and 0.5
                // × 9 = 4.5 gives frame 4. Half a frame of room on both sides keeps a last-digit
                // rounding difference from choosing a neighbour.
                painter.Set(kProgress, (a + 0.5) / 9);
                // The mode is changed only around Paint, so that the parameter values are computed
                // in the default mode.
                ASSERT_EQ(std::fesetround(mode), 0);
                const RgbaPicture out = painter.Paint(from, to);
                // Read before the next line resets the mode, as afterwards it would no longer tell
                // what the plug-in left behind.
                EXPECT_EQ(std::fegetround(), mode);
                std::fesetround(FE_TONEAREST);
                EXPECT_EQ(morvex_test::RgbOf(out), expected[i][a])
                    << morvex::kTransitionList[i].slug << " frame " << a << " of 9, rounding mode " << mode;
            }
        }
    }
}

// Calls a careless host might make: none may crash, and none may write
// where it should not.
TEST(Frei0rPlugin, BadCallsAreHarmless)
{
    auto plugin = Load(Index("circle-in"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->construct(0, 8), nullptr);
    EXPECT_EQ(plugin->construct(8, 0), nullptr);
    EXPECT_EQ(plugin->construct(0, 0), nullptr);
    // At 4 bytes a pixel this width needs 0x100000000 bytes, which wraps to 0 in 32 bits. The
    // height below turns negative when taken as a 32-bit signed number.
    EXPECT_EQ(plugin->construct(0x40000000u, 1), nullptr);
    EXPECT_EQ(plugin->construct(1, 0xFFFFFFFFu), nullptr);

    // A null instance: every call ignores it.
    double value = 0.5;
    plugin->set_param_value(nullptr, &value, kProgress);
    plugin->get_param_value(nullptr, &value, kProgress);
    EXPECT_EQ(value, 0.5);
    const RgbaPicture from = morvex_test::NoisePicture(8, 4, 5), to = morvex_test::NoisePicture(8, 4, 6);
    RgbaPicture out{8, 4, std::vector<std::uint8_t>(from.rgba.size(), 0x5A)};
    // A copy of the filled output. The null-instance call and the null-frame calls further down
    // all use the same out, so it must still equal this at the end.
    const std::vector<std::uint8_t> untouched = out.rgba;
    plugin->update2(nullptr, 0.0, reinterpret_cast<const std::uint32_t*>(from.rgba.data()),
                    reinterpret_cast<const std::uint32_t*>(to.rgba.data()), nullptr,
                    reinterpret_cast<std::uint32_t*>(out.rgba.data()));
    EXPECT_EQ(out.rgba, untouched);
    plugin->destruct(nullptr);
    plugin->get_plugin_info(nullptr);
    plugin->get_param_info(nullptr, 0);

    // Unknown parameter indices and null values: nothing read or written.
    Painter painter(*plugin, 8, 4);
    ASSERT_NE(painter.instance, nullptr);
    // The neighbours of the valid indices 0 and 1, then values far outside on both sides.
    for (const int param : {-1, 2, 3, 1000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(param);
        // 77 is no frei0r parameter type, so a write to the structure would be noticed.
        f0r_param_info_t info{"unchanged", 77, "unchanged"};
        plugin->get_param_info(&info, param);
        EXPECT_EQ(std::string(info.name), "unchanged");
        EXPECT_EQ(info.type, 77);
        // Sends 0.9 to an index that does not exist, then reads that index into -7.0, which must
        // survive. The two Get calls check that the 0.9 did not land in a real parameter.
        double v = 0.9;
        plugin->set_param_value(painter.instance, &v, param);
        v = -7.0;
        plugin->get_param_value(painter.instance, &v, param);
        EXPECT_EQ(v, -7.0);
        EXPECT_EQ(painter.Get(kProgress), 0.0);
        EXPECT_EQ(painter.Get(kFrames), 1.0);
    }
    // Neither call has a result to compare; they pass by returning.
    plugin->set_param_value(painter.instance, nullptr, kProgress);
    plugin->get_param_value(painter.instance, nullptr, kProgress);

    // Null frames: nothing painted.
    const auto* f = reinterpret_cast<const std::uint32_t*>(from.rgba.data());
    const auto* t = reinterpret_cast<const std::uint32_t*>(to.rgba.data());
    auto* o = reinterpret_cast<std::uint32_t*>(out.rgba.data());
    plugin->update2(painter.instance, 0.0, nullptr, t, nullptr, o);
    plugin->update2(painter.instance, 0.0, f, nullptr, nullptr, o);
    plugin->update2(painter.instance, 0.0, f, t, nullptr, nullptr);
    plugin->update(painter.instance, 0.0, f, o);  // not a mixer2 call: ignored
    EXPECT_EQ(out.rgba, untouched);
}

// Two instances of one plug-in and one of another, each on its own thread
// with its own parameters, paint exactly what each paints alone: the
// plug-ins keep no state outside their instances.
TEST(Frei0rPlugin, InstancesOnSeveralThreads)
{
    const int box = Index("box-out"), bars = Index("vertical-random-bars");
    auto box_plugin = Load(box), bars_plugin = Load(bars);
    ASSERT_NE(box_plugin, nullptr);
    ASSERT_NE(bars_plugin, nullptr);
    const RgbaPicture from = morvex_test::NoisePicture(45, 27, 7), to = morvex_test::NoisePicture(45, 27, 8);
    // One thread's work and its results. Each thread appends only to its own job, and the array
    // never changes size, so the threads need no lock and their references stay valid.
    struct Job {
        Frei0rPlugin* plugin;
        int index;
        double frames;
        std::vector<std::vector<std::uint8_t>> frames_painted;
    } jobs[] = {{box_plugin.get(), box, 1.0, {}}, {box_plugin.get(), box, 10.0 / 31, {}},
                {bars_plugin.get(), bars, 1.0, {}}};
    constexpr int kSteps = 40;
    std::vector<std::thread> threads;
    for (Job& job : jobs)
        threads.emplace_back([&job, &from, &to] {
            // Built inside the thread, so construct and destruct also run alongside the other
            // instances' calls, two of them in the same plug-in.
            Painter painter(*job.plugin, from.width, from.height);
            painter.Set(kFrames, job.frames);
            for (int k = 0; k < kSteps; ++k) {
                // Dividing by kSteps - 1 makes the steps run from exactly 0 to exactly 1, both
                // ends included.
                painter.Set(kProgress, k / double(kSteps - 1));
                job.frames_painted.push_back(morvex_test::RgbOf(painter.Paint(from, to)));
            }
        });
    // The results may be read only after the joins. The reference frames are also computed after
    // them, on this thread alone.
    for (std::thread& t : threads) t.join();
    for (const Job& job : jobs) {
        // Recovers b from the parameter: 1.0 gives 31 and 10.0 / 31 gives 10. Rounding matters,
        // since truncation would turn a product just below 10 into 9. The 31 is the frame limit
        // expected of both transitions.
        const auto b = static_cast<std::uint32_t>(std::lround(job.frames * 31));
        ASSERT_EQ(job.frames_painted.size(), static_cast<std::size_t>(kSteps));
        for (int k = 0; k < kSteps; ++k) {
            // Multiplies before dividing, to stay exact in whole numbers: with b = 10, step 20
            // gives 200 / 39 = 5, and step 39 gives 10, held at 9.
            const std::uint32_t a = std::min(b - 1, static_cast<std::uint32_t>(k) * b / (kSteps - 1));
            EXPECT_EQ(job.frames_painted[static_cast<std::size_t>(k)],
                      morvex_test::ReferenceFrame(job.index, from, to, a, b))
                << morvex::kTransitionList[job.index].slug << " step " << k;
        }
    }
}

// The README's table of the plug-ins is the catalogue's list, row for row.
TEST(Frei0rPlugin, ReadmeTableIsTheCatalogue)
{
    // If the file cannot be opened no line is read, and the row count below fails with the path in
    // its message.
    std::ifstream in(MORVEX_README);
    std::vector<std::string> rows;
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        // Rows count only after this exact header, so other tables in the file are passed over.
        // The rule line under it is skipped, and the first line that is not a row ends the search.
        if (line == "| index | MLT service | GStreamer element | what is seen |") in_table = true;
        else if (in_table && line.rfind("|---", 0) == 0) continue;
        else if (in_table && line.rfind("| ", 0) == 0) rows.push_back(line);
        else if (in_table) break;
    }
    // Fatal on a mismatch, because the loop below indexes rows by catalogue position.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(morvex::kTransitionCount)) << MORVEX_README;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const std::string slug = morvex::kTransitionList[i].slug;
        // Rebuilds the whole line and compares it exactly, spaces and backquotes included, so a
        // changed slug, description or order in the catalogue needs the same change in the README.
        EXPECT_EQ(rows[static_cast<std::size_t>(i)], "| " + std::to_string(i) + " | `frei0r.morvex-" + slug +
                                                         "` | `frei0r-mixer-morvex-" + slug + "` | " +
                                                         morvex::kTransitionList[i].description + " |");
    }
}

}  // namespace
