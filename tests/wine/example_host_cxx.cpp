// The host guide's example host compiled as C++: a C++ host includes the
// same header and makes the same calls.
#include "docs/example_host.c"
