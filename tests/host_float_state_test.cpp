// The host's floating-point state cannot change a frame, and is what the
// host left after every call.
#include <gtest/gtest.h>

#include "morvex/npi.h"
#include "support/host_float_states.h"

namespace {

TEST(HostFloatState, EveryStatePaintsTheDefaultFramesAndKeepsTheHostRegisters)
{
    const morvex_test::NpiApi api{npiInitialize, npiGetFrame, npiCloseHandle};
    for (const std::string& failure : morvex_test::CompareFramesUnderHostStates(api)) ADD_FAILURE() << failure;
}

}  // namespace
