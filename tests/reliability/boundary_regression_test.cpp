// Every input the boundary fuzzer ever failed on, replayed through the same
// checks (fuzz/regressions/), and the behaviour behind each fix stated on
// its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/boundary_case.h"
#include "morvex/npi.h"
#include "reliability/picture_model.h"

namespace {

std::vector<std::string> RegressionInputs()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(MORVEX_FUZZ_REGRESSIONS_DIR)) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FuzzRegressions, EveryKeptInputPassesTheBoundaryChecks)
{
    const std::vector<std::string> names = RegressionInputs();
    ASSERT_FALSE(names.empty()) << "no inputs in " MORVEX_FUZZ_REGRESSIONS_DIR;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(MORVEX_FUZZ_REGRESSIONS_DIR "/") + name, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        morvex_fuzz::BoundaryInput input;
        ASSERT_TRUE(morvex_fuzz::DecodeBoundaryInput(bytes.data(), bytes.size(), &input));
        EXPECT_EQ(morvex_fuzz::CheckBoundaryInput(input), "");
    }
}

// A picture of zero width or height has no pixels however large its other
// dimension: its block is the bare header, and every transition paints a
// frame that is that header and nothing more, at once. (Found as a
// 671,088,648 x 0 picture that kept the random vertical bars busy drawing
// one random number per empty column.)
TEST(EmptyPictures, EveryTransitionAnswersWithTheBareHeader)
{
    const struct {
        std::int32_t width, height;
    } sizes[] = {{0, INT32_MAX}, {0, -INT32_MAX}, {INT32_MAX, 0}, {671088648, 0}, {0, 0}};
    for (const auto& size : sizes) {
        const std::vector<std::uint8_t> picture =
            morvex_test::MakePicture(morvex_test::Picture24(size.width, size.height), 7);
        ASSERT_EQ(picture.size(), morvex_test::kHeaderBytes);
        for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", transition " << index);
            const NpiHandle handle = npiInitialize(picture.data(), picture.data(), index);
            ASSERT_NE(handle, 0u);
            EXPECT_EQ(npiGetFrame(handle, 0, 0, nullptr), 40);
            for (std::uint32_t b : {1u, std::uint32_t{morvex::kTransitionList[index].max_frames}}) {
                std::uint8_t frame[40 + 8];
                std::memset(frame, 0xCC, sizeof frame);
                EXPECT_EQ(npiGetFrame(handle, b - 1, b, frame), NPI_OK);
                EXPECT_EQ(std::memcmp(frame, picture.data(), 40), 0);
                EXPECT_EQ(std::count(frame + 40, frame + sizeof frame, 0xCC), 8);
            }
            npiCloseHandle(handle);
        }
    }
}

}  // namespace
