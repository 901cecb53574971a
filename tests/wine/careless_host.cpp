// A Windows host with careless habits, for morvex.dll under wine: it calls
// with the floating-point registers in odd states (other rounding modes,
// unmasked exceptions, flush to zero, 24-bit x87 precision), passes handle
// values the DLL never issued or has closed, closes twice, and closes a
// handle while other threads paint with it. Every frame must equal the one
// painted under the default state, every bad value must be answered as the
// null handle, and nothing may crash.
//
//   careless_host.exe DLL
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/catalogue/transition_list.h"
#include "support/careless_host_cases.h"
#include "support/host_float_states.h"
#include "tests/wine/plugin_dll.h"

namespace {

int failures = 0;

void Report(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (++failures <= 40) std::printf("FAILED: %s\n", line.c_str());
}

struct RaceState {
    const morvex_test::NpiApi* api;
    NpiHandle handle;
    std::uint32_t b;  // frame 7 of b, the transition's frame limit
    const std::vector<std::uint8_t>* expected;
    std::atomic<int> painting{0};
    std::atomic<int> wrong{0};
};

// Paints one frame again and again: each answer is the frame or 3, and 3
// once the handle is gone.
DWORD WINAPI PaintUntilClosed(LPVOID parameter)
{
    auto* race = static_cast<RaceState*>(parameter);
    std::vector<std::uint8_t> frame(race->expected->size());
    bool closed = false;
    for (int i = 0; i < 400; ++i) {
        std::fill(frame.begin(), frame.end(), std::uint8_t{0x5A});
        const std::int32_t code = race->api->get_frame(race->handle, 7, race->b, frame.data());
        if (i == 0) ++race->painting;
        if (code == NPI_NO_HANDLE) closed = true;
        else if (closed || code != NPI_OK || frame != *race->expected) ++race->wrong;
    }
    return 0;
}

void CloseWhilePainting(const morvex_test::NpiApi& api)
{
    const std::vector<std::uint8_t> from = morvex_test::MakePicture(morvex_test::Plain24(61, 40, false, 71));
    const std::vector<std::uint8_t> to = morvex_test::MakePicture(morvex_test::Plain24(61, 40, true, 72));
    for (std::int32_t index = 0; index < NPI_TRANSITION_COUNT; ++index) {
        RaceState race;
        race.api = &api;
        race.handle = api.initialize(from.data(), to.data(), index);
        race.b = morvex::kTransitionList[index].max_frames;
        std::vector<std::uint8_t> expected(from.size(), 0x5A);
        if (race.handle == 0 || api.get_frame(race.handle, 7, race.b, expected.data()) != NPI_OK) {
            Report({"transition " + std::to_string(index) + " did not paint"});
            continue;
        }
        race.expected = &expected;
        HANDLE threads[4];
        for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, PaintUntilClosed, &race, 0, nullptr);
        while (race.painting.load() < 4) SwitchToThread();
        api.close_handle(race.handle);
        WaitForMultipleObjects(4, threads, TRUE, INFINITE);
        for (HANDLE thread : threads) CloseHandle(thread);
        if (race.wrong.load() != 0)
            Report({"close racing paint, transition " + std::to_string(index) + ": " +
                    std::to_string(race.wrong.load()) + " wrong answers"});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    morvex_test::NpiApi api;
    const HMODULE module = morvex_test::LoadPluginFromArguments(argc, argv, "careless_host", &api);
    if (module == nullptr) return 1;
    Report(morvex_test::CompareFramesUnderHostStates(api));
    Report(morvex_test::RunCarelessHostCases(api));
    CloseWhilePainting(api);
    FreeLibrary(module);
    std::printf("careless_host: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
