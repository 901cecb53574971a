// The cause of each refusal in errno, the native library's record of it.
#include <gtest/gtest.h>

#include <cerrno>

#include "support/refusal_cases.h"

namespace {

// The five causes map to five different errno values, so a refusal recorded under the wrong cause
// cannot match. kNone falls through to -1, which no errno constant equals because those are
// positive.
std::int64_t NativeCode(morvex_test::Cause cause)
{
    switch (cause) {
    case morvex_test::Cause::kBadArgument: return EINVAL;
    case morvex_test::Cause::kUnsupportedPicture: return ENOTSUP;
    case morvex_test::Cause::kPictureTooLarge: return EOVERFLOW;
    case morvex_test::Cause::kNoMemory: return ENOMEM;
    case morvex_test::Cause::kNoHandle: return EBADF;
    case morvex_test::Cause::kNone: break;
    }
    return -1;
}

TEST(Refusal, EachCauseLeavesItsErrnoAndSuccessLeavesErrnoAlone)
{
    // errno is a macro, commonly for a per-thread location, so the cases set and read it through
    // two lambdas that run on the calling thread.
    const morvex_test::RefusalApi api{npiGetTransitionInfo,
                                      npiInitialize,
                                      npiGetFrame,
                                      npiCloseHandle,
                                      [](std::int64_t value) { errno = static_cast<int>(value); },
                                      [] { return std::int64_t{errno}; },
                                      NativeCode};
    for (const std::string& failure : morvex_test::RunRefusalCases(api)) ADD_FAILURE() << failure;
}

}  // namespace
