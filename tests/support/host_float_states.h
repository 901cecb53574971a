// Floating-point states a host may have set when it calls the plug-in
// (another rounding mode, unmasked exceptions, flush to zero, a reduced x87
// precision), written straight into MXCSR and the x87 control word as
// runtimes and hosts do. Every transition must paint under each of them
// the very frames it paints under the default state, and hand the host
// its registers back untouched. x86 only (both the DLL and the native
// build); free of test frameworks: the Windows host uses it too.
#ifndef MORVEX_TESTS_SUPPORT_HOST_FLOAT_STATES_H
#define MORVEX_TESTS_SUPPORT_HOST_FLOAT_STATES_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/npi_api.h"
#include "support/test_pictures.h"

namespace morvex_test {

struct FloatRegisters {
    std::uint32_t mxcsr;
    std::uint16_t x87_control;
    std::uint16_t x87_flags;  // the x87 status word's exception flags
    bool operator==(const FloatRegisters& o) const
    {
        return mxcsr == o.mxcsr && x87_control == o.x87_control && x87_flags == o.x87_flags;
    }
};

// MXCSR: flags 0-5, denormals-are-zero 0x40, masks 0x1F80, rounding
// 0x6000, flush-to-zero 0x8000. x87 control word: masks 0x3F, precision
// 0x300, rounding 0xC00.
constexpr FloatRegisters kDefaultRegisters = {0x1F80, 0x037F, 0};

struct HostFloatState {
    const char* what;
    FloatRegisters registers;
};

inline std::vector<HostFloatState> HostFloatStates()
{
    return {
        {"round toward zero", {0x7F80, 0x0F7F, 0}},
        {"round down", {0x3F80, 0x077F, 0}},
        {"round up", {0x5F80, 0x0B7F, 0}},
        {"invalid, zero-divide and overflow unmasked", {0x1900, 0x0372, 0}},
        {"flush to zero, denormals are zero", {0x9FC0, 0x037F, 0}},
        {"x87 precision 24-bit", {0x1F80, 0x007F, 0}},
        {"round down, exceptions unmasked, flush to zero, x87 24-bit", {0xB940, 0x0472, 0}},
    };
}

// In assembly, so that the host needs no SSE code generation of its own.
inline void SetFloatRegisters(const FloatRegisters& r)
{
    const std::uint32_t mxcsr = r.mxcsr;
    const std::uint16_t control = r.x87_control;
    __asm__ __volatile__("ldmxcsr %0\n\tfnclex\n\tfldcw %1" : : "m"(mxcsr), "m"(control));
}

inline FloatRegisters ReadFloatRegisters()
{
    std::uint32_t mxcsr = 0;
    std::uint16_t control = 0, status = 0;
    __asm__ __volatile__("stmxcsr %0\n\tfnstcw %1\n\tfnstsw %2" : "=m"(mxcsr), "=m"(control), "=m"(status));
    return {mxcsr, control, static_cast<std::uint16_t>(status & 0x3F)};
}

// Frame counts whose geometry lands next to a half on a 203 x 151 pair, so
// that another rounding mode moves an edge: the boxes (5, 9, 19, 29), the
// diagonal wipes (11, 23), the checkerboards (all of them), and 31.
constexpr std::uint32_t kHalfwayFrameCounts[] = {5, 9, 11, 19, 23, 29, 31};

// Paints every frame of those counts of every transition on the pair,
// first under the default state, then under each host state, and returns
// one line per difference: frames that differ, and registers not as the
// host left them after a call.
inline std::vector<std::string> CompareFramesUnderHostStates(const NpiApi& api)
{
    std::vector<std::string> failures;
    const std::vector<std::uint8_t> from = MakePicture(Plain24(203, 151, false, 41));
    const std::vector<std::uint8_t> to = MakePicture(Plain24(203, 151, true, 42));
    auto paint_all = [&](NpiHandle handle, const FloatRegisters& host, std::vector<std::uint8_t>* frames,
                         bool* registers_kept) {
        const auto size = static_cast<std::size_t>(api.get_frame(handle, 0, 0, nullptr));
        std::vector<std::uint8_t> frame(size);
        frames->clear();
        *registers_kept = true;
        for (std::uint32_t b : kHalfwayFrameCounts)
            for (std::uint32_t a = 0; a < b; ++a) {
                std::fill(frame.begin(), frame.end(), std::uint8_t{0x5A});
                SetFloatRegisters(host);
                const std::int32_t code = api.get_frame(handle, a, b, frame.data());
                const FloatRegisters after = ReadFloatRegisters();
                SetFloatRegisters(kDefaultRegisters);
                *registers_kept = *registers_kept && after == host;
                frames->push_back(static_cast<std::uint8_t>(code));
                frames->insert(frames->end(), frame.begin(), frame.end());
            }
    };
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        const NpiHandle handle = api.initialize(from.data(), to.data(), index);
        if (handle == 0) {
            failures.push_back("transition " + std::to_string(index) + " refused the pair");
            continue;
        }
        std::vector<std::uint8_t> expected, painted;
        bool kept = true;
        paint_all(handle, kDefaultRegisters, &expected, &kept);
        if (!kept) failures.push_back("default state, transition " + std::to_string(index) + ": registers changed");
        for (const HostFloatState& state : HostFloatStates()) {
            paint_all(handle, state.registers, &painted, &kept);
            const std::string where = std::string(state.what) + ", transition " + std::to_string(index);
            if (painted != expected) failures.push_back(where + ": frames differ from the default state's");
            if (!kept) failures.push_back(where + ": the host's registers changed");
        }
        api.close_handle(handle);
    }
    return failures;
}

}  // namespace morvex_test

#endif
