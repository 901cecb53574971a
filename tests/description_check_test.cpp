// The contract of frame descriptions: every geometry of the catalogue keeps
// it on every size and frame tried, and a geometry that breaks it is named,
// with the offending values, before anything is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/catalogue/transition_catalogue.h"
#include "engine/geometries/description_check.h"
#include "engine/paint_transition.h"

namespace {

using morvex::FrameArgs;
using morvex::FrameDescription;

// Odd and even sizes, a single pixel, single rows and columns, a wide and a
// tall frame, and sizes whose diagonal or products need 64 bits; every
// frame of every count for the small ones, a few counts for the large.
struct Size {
    std::int32_t width, height;
    bool all_counts;
};
const Size kSizes[] = {{1, 1, true},   {2, 3, true},   {12, 5, true},     {13, 10, true},   {203, 151, true},
                       {640, 1, true}, {1, 480, true}, {46341, 3, false}, {3, 2000, false}, {2401, 2400, false}};

TEST(DescriptionCheck, EveryTransitionKeepsTheContractOnEverySizeAndFrame)
{
    for (int index = 0; index < morvex::kTransitionCount; ++index) {
        const morvex::TransitionEntry& entry = morvex::kTransitionCatalogue[index];
        for (const Size& s : kSizes)
            for (std::uint32_t b = 1; b <= entry.max_frames; ++b) {
                if (!s.all_counts && b != 1 && b != 7 && b != entry.max_frames) continue;
                for (std::uint32_t a = 0; a < b; ++a) {
                    const FrameArgs frame{s.width, s.height, s.width, a, b};
                    FrameDescription d;
                    d.canvas = entry.canvas;
                    entry.geometry(frame, &d);
                    const morvex::DescriptionBreach breach = morvex::CheckDescription(entry, frame, d);
                    ASSERT_FALSE(breach.found) << breach.text;
                }
            }
    }
}

// Planted geometries, one per rule of the contract, each breaking it on a
// 10 x 4 frame.
struct RunFromTo {
    std::int64_t x0, x1;
};
void RunOnRowTwo(const RunFromTo& r, std::int64_t y, std::int64_t* x0, std::int64_t* x1)
{
    *x0 = y == 2 ? r.x0 : 0;
    *x1 = y == 2 ? r.x1 : 5;
}
template <std::int64_t X0, std::int64_t X1>
void RowTwoRuns(const FrameArgs&, FrameDescription* d)
{
    d->kind = FrameDescription::kRowRuns;
    d->runs = morvex::RowRuns::Of<RunFromTo, RunOnRowTwo>(morvex::WhichPicture::kFrom, {X0, X1});
}

struct PlantedCase {
    const char* slug;
    morvex::GeometryFn geometry;
    const char* breach;  // after "<routine> (<slug>), frame 0 of 1, 10 x 4: "
};

const PlantedCase kPlanted[] = {
    {"run-past-the-edge", RowTwoRuns<0, 11>, "row 2 runs from x0 = 0 to x1 = 11, not within 0 <= x0 <= x1 <= 10"},
    {"run-before-the-edge", RowTwoRuns<-1, 4>, "row 2 runs from x0 = -1 to x1 = 4, not within 0 <= x0 <= x1 <= 10"},
    {"run-backwards", RowTwoRuns<6, 5>, "row 2 runs from x0 = 6 to x1 = 5, not within 0 <= x0 <= x1 <= 10"},
    {"runs-without-a-formula",
     [](const FrameArgs&, FrameDescription* d) { d->kind = FrameDescription::kRowRuns; }, "row runs without a formula"},
    {"too-many-copies",
     [](const FrameArgs& f, FrameDescription* d) {
         for (int i = 0; i <= FrameDescription::kMaxCopies; ++i)
             d->Add({morvex::WhichPicture::kTo, 0, 0, f.width, f.height, 0, 0});
     },
     "73 rectangle copies, more than the 72 a description holds"},
    {"copy-of-no-picture",
     [](const FrameArgs& f, FrameDescription* d) {
         d->Add({static_cast<morvex::WhichPicture>(2), 0, 0, f.width, f.height, 0, 0});
     },
     "copy 0 takes picture 2, neither the from- nor the to-picture"},
    {"threshold-out-of-range",
     [](const FrameArgs&, FrameDescription* d) {
         d->kind = FrameDescription::kColumnBars;
         d->bars = {morvex::WhichPicture::kFrom, 32768};
     },
     "a bar threshold of 32768, outside the values' range 0 .. 32767"},
};

morvex::TransitionEntry PlantedEntry(const PlantedCase& c)
{
    morvex::TransitionEntry entry = {};
    entry.routine = "Planted";
    entry.slug = c.slug;
    entry.canvas = morvex::CanvasKind::kBlank;
    entry.max_frames = NPI_MAX_FRAMES;
    entry.geometry = c.geometry;
    return entry;
}

TEST(DescriptionCheck, APlantedBreachIsNamedWithItsValues)
{
    for (const PlantedCase& c : kPlanted) {
        const morvex::TransitionEntry entry = PlantedEntry(c);
        const FrameArgs frame{10, 4, 10, 0, 1};
        FrameDescription d;
        entry.geometry(frame, &d);
        const morvex::DescriptionBreach breach = morvex::CheckDescription(entry, frame, d);
        EXPECT_TRUE(breach.found) << c.slug;
        EXPECT_EQ(std::string(breach.text), std::string("Planted (") + c.slug + "), frame 0 of 1, 10 x 4: " + c.breach);
    }
}

#if defined(MORVEX_CHECK_GEOMETRIES)
// In the checking builds a frame of a broken geometry is never drawn: the
// program stops with the breach, before the fast executor writes past a row.
TEST(DescriptionCheckDeathTest, PaintingABrokenGeometryStopsWithItsName)
{
    const morvex::TransitionEntry entry = PlantedEntry(kPlanted[0]);
    std::vector<std::uint8_t> from(10 * 4 * 4, 1), to(10 * 4 * 4, 2), canvas(10 * 4 * 4, 0);
    morvex::PictureLayout l;
    l.width = 10;
    l.height = 4;
    l.stride = 40;
    const morvex::FramePictures pictures{{canvas.data(), l}, {from.data(), l}, {to.data(), l}};
    EXPECT_DEATH(morvex::PaintTransition(entry, pictures, 0, 1),
                 "Planted \\(run-past-the-edge\\), frame 0 of 1, 10 x 4: row 2 runs from x0 = 0 to x1 = 11");
}
#endif

}  // namespace
