// Handle values no plug-in issued, or whose handle is closed, are answered
// as the null handle and never reach memory.
#include <gtest/gtest.h>

#include "morvex/npi.h"
#include "support/careless_host_cases.h"

namespace {

TEST(CarelessHost, ValuesThatAreNoLiveHandleAreAnsweredAsTheNullHandle)
{
    const morvex_test::NpiApi api{npiInitialize, npiGetFrame, npiCloseHandle};
    for (const std::string& failure : morvex_test::RunCarelessHostCases(api)) ADD_FAILURE() << failure;
}

// Enough handles at once that the set grows several times: each stays
// itself, and each closed one is gone.
TEST(CarelessHost, ThousandsOfLiveHandlesStayApartAndClosedOnesAreGone)
{
    const auto to = morvex_test::MakePicture(morvex_test::Plain24(3, 2, false, 61));
    std::vector<std::vector<std::uint8_t>> froms;
    std::vector<NpiHandle> handles;
    for (int i = 0; i < 5000; ++i) {
        // Frame sizes tell the handles apart: from-pictures of i % 7 + 1 rows.
        froms.push_back(morvex_test::MakePicture(morvex_test::Plain24(3, i % 7 + 1, false, 62)));
        handles.push_back(npiInitialize(froms.back().data(), to.data(), i % NPI_TRANSITION_COUNT));
        ASSERT_NE(handles.back(), 0u);
    }
    for (std::size_t i = 0; i < handles.size(); i += 2) npiCloseHandle(handles[i]);
    std::uint8_t buffer[64];
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (i % 2 == 0) EXPECT_EQ(npiGetFrame(handles[i], 0, 1, buffer), NPI_NO_HANDLE) << i;
        else EXPECT_EQ(npiGetFrame(handles[i], 0, 0, nullptr), static_cast<std::int32_t>(froms[i].size())) << i;
    }
    for (std::size_t i = 1; i < handles.size(); i += 2) npiCloseHandle(handles[i]);
}

}  // namespace
