// Allocation failure injection for a test executable that links
// allocation_injection.cpp: that file replaces the global allocation
// functions (every form of operator new and delete), so that everything
// linked in statically, the core included, takes its memory from there.
// It always counts the blocks held, so a leak shows as a count that does
// not come back; while an Injection is alive it numbers allocation
// attempts from 1 and fails the chosen ones.
#ifndef MORVEX_TESTS_RELIABILITY_ALLOCATION_INJECTION_H
#define MORVEX_TESTS_RELIABILITY_ALLOCATION_INJECTION_H

#include <cstdint>

namespace morvex_test {

// Blocks obtained from operator new and not yet given back.
long LiveBlocks();

class Injection {
public:
    // Bit k - 1 of the mask fails attempt k (k <= 63); bit 63 also fails
    // every attempt from the 64th on.
    explicit Injection(std::uint64_t failing_mask);
    ~Injection();
    Injection(const Injection&) = delete;
    Injection& operator=(const Injection&) = delete;
    long attempts_made() const;
};

}  // namespace morvex_test

#endif
