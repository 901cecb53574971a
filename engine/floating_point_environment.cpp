#include "engine/floating_point_environment.h"

#if defined(MORVEX_HAS_MXCSR)
#include <xmmintrin.h>
#endif

namespace morvex {

#if defined(MORVEX_FIXED_ENVIRONMENT)

ExactArithmeticScope::ExactArithmeticScope() = default;

ExactArithmeticScope::~ExactArithmeticScope() = default;

#elif defined(MORVEX_HAS_MXCSR)

// Every exception masked (0x1F80), rounding to nearest (0x6000 clear),
// flush-to-zero (0x8000) and denormals-are-zero (0x40) off, no flag set.
// The painting code does all of its floating-point work in SSE2 registers
// (the x87 unit is never used for it), so MXCSR is the whole environment.
constexpr unsigned int kExactMxcsr = 0x1F80;

ExactArithmeticScope::ExactArithmeticScope() : saved_mxcsr_(_mm_getcsr()) { _mm_setcsr(kExactMxcsr); }

ExactArithmeticScope::~ExactArithmeticScope() { _mm_setcsr(saved_mxcsr_); }

#else

// Elsewhere the C library's default environment is round to nearest with
// every exception masked and no flushing.
ExactArithmeticScope::ExactArithmeticScope() : saved_environment_()
{
    std::fegetenv(&saved_environment_);
    std::fesetenv(FE_DFL_ENV);
}

ExactArithmeticScope::~ExactArithmeticScope() { std::fesetenv(&saved_environment_); }

#endif

}  // namespace morvex
