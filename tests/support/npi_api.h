// The exports a test drives, as function pointers: linked directly
// (libmorvex.so), or resolved from the DLL with GetProcAddress, so that the
// same cases run through both builds.
#ifndef MORVEX_TESTS_SUPPORT_NPI_API_H
#define MORVEX_TESTS_SUPPORT_NPI_API_H

#include "morvex/npi.h"

namespace morvex_test {

struct NpiApi {
    npiInitializeFn initialize = nullptr;
    npiGetFrameFn get_frame = nullptr;
    npiCloseHandleFn close_handle = nullptr;
};

}  // namespace morvex_test

#endif
