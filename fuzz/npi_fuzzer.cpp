// libFuzzer entry point: every input is one checked call sequence across
// the plug-in's boundary. A failed check aborts, so that libFuzzer keeps
// the input as a crash artifact.
#include <cstdio>
#include <cstdlib>

#include "fuzz/boundary_case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    morvex_fuzz::BoundaryInput input;
    if (!morvex_fuzz::DecodeBoundaryInput(data, size, &input)) return -1;  // not kept in the corpus
    const std::string failure = morvex_fuzz::CheckBoundaryInput(input);
    if (!failure.empty()) {
        std::fprintf(stderr, "boundary check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
