// The arithmetic environment frames are painted in. Double arithmetic
// follows the caller's floating-point state (on x86 the rounding field of
// MXCSR), and a host may have set any rounding mode, unmasked exceptions
// or flushing of subnormals. A frame must depend on its arguments alone,
// so every call that computes in floating point does it inside this scope:
// round to nearest, every exception masked, subnormals kept (no
// flush-to-zero, no denormals-are-zero); leaving the scope, on any way
// out, gives the host back exactly the state it had, flags included.
#ifndef MORVEX_PLUGIN_FLOATING_POINT_ENVIRONMENT_H
#define MORVEX_PLUGIN_FLOATING_POINT_ENVIRONMENT_H

#if defined(__SSE2__) || defined(__x86_64__)
#define MORVEX_HAS_MXCSR 1
#else
#include <cfenv>
#endif

namespace morvex {

class ExactArithmeticScope {
public:
    ExactArithmeticScope();
    ~ExactArithmeticScope();
    ExactArithmeticScope(const ExactArithmeticScope&) = delete;
    ExactArithmeticScope& operator=(const ExactArithmeticScope&) = delete;

private:
#if defined(MORVEX_HAS_MXCSR)
    unsigned int saved_mxcsr_;
#else
    std::fenv_t saved_environment_;
#endif
};

}  // namespace morvex

#endif
