// The arithmetic environment frames are painted in. Double arithmetic
// follows the caller's floating-point state (on x86 the rounding field of
// MXCSR), and a host may have set any rounding mode, unmasked exceptions
// or flushing of subnormals. A frame must depend on its arguments alone,
// so the engine paints every frame inside this scope (PaintTransition opens
// it): round to nearest, every exception masked, subnormals kept (no
// flush-to-zero, no denormals-are-zero); leaving the scope, on any way
// out, gives the caller back exactly the state it had, flags included.
// A front end that computes in doubles of its own before it calls the
// engine (frei0r's frame choice) opens one around that work too.
#ifndef MORVEX_ENGINE_FLOATING_POINT_ENVIRONMENT_H
#define MORVEX_ENGINE_FLOATING_POINT_ENVIRONMENT_H

#if defined(__EMSCRIPTEN__)
// WebAssembly has one environment: round to nearest, no traps, no flushing.
#define MORVEX_FIXED_ENVIRONMENT 1
#elif defined(__SSE2__) || defined(__x86_64__)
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
#elif !defined(MORVEX_FIXED_ENVIRONMENT)
    std::fenv_t saved_environment_;
#endif
};

}  // namespace morvex

#endif
