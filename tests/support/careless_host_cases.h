// Handle values a careless host passes: made-up numbers, addresses of its
// own memory or of the inside of a live handle, closed handles (before and
// after new handles were made), and handles closed twice. Each must be
// answered as the null handle (3 with a buffer, 0 without, ignored by
// npiCloseHandle) without a byte of the buffer touched, unless the value
// has become a live handle again, and the live handles must go on painting
// exactly as before. Free of test frameworks: the Windows host uses it too.
#ifndef MORVEX_TESTS_SUPPORT_CARELESS_HOST_CASES_H
#define MORVEX_TESTS_SUPPORT_CARELESS_HOST_CASES_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/npi_api.h"
#include "support/test_pictures.h"

namespace morvex_test {

struct CarelessHost {
    explicit CarelessHost(const NpiApi& calls) : api(calls) {}

    const NpiApi& api;
    std::vector<std::uint8_t> from = MakePicture(Plain24(17, 9, false, 51));
    std::vector<std::uint8_t> to = MakePicture(Plain24(17, 9, true, 52));
    // Handles made after a close, on pictures of another size, so that a
    // value answering their frame size shows which handle it has become.
    std::vector<std::uint8_t> other = MakePicture(Plain24(5, 3, false, 53));
    std::vector<NpiHandle> newer;
    // A host buffer whose words all look like the address of a function.
    std::vector<std::uint32_t> host_block = std::vector<std::uint32_t>(64, 0x656D5350u);

    NpiHandle Make() { return api.initialize(from.data(), to.data(), 13); }
    NpiHandle Closed()
    {
        const NpiHandle h = Make();
        api.close_handle(h);
        return h;
    }
};

struct CarelessCase {
    const char* what;
    std::function<NpiHandle(CarelessHost&)> value;
};

inline std::vector<CarelessCase> CarelessCases()
{
    return {
        {"value 1", [](CarelessHost&) { return NpiHandle{1}; }},
        {"value 0xFFFFFFFF", [](CarelessHost&) { return NpiHandle{0xFFFFFFFFu}; }},
        {"all bits set", [](CarelessHost&) { return ~NpiHandle{0}; }},
        {"address of a host buffer",
         [](CarelessHost& host) { return reinterpret_cast<NpiHandle>(host.host_block.data()); }},
        {"inside a live handle",
         [](CarelessHost& host) {
             const NpiHandle live = host.Make();
             host.newer.push_back(live);
             return live + sizeof(void*);
         }},
        {"a closed handle", [](CarelessHost& host) { return host.Closed(); }},
        {"a closed handle after new ones were made",
         [](CarelessHost& host) {
             const NpiHandle closed = host.Closed();
             for (int i = 0; i < 8; ++i) host.newer.push_back(host.api.initialize(host.other.data(), host.other.data(), 0));
             return closed;
         }},
        {"a handle closed twice",
         [](CarelessHost& host) {
             const NpiHandle closed = host.Closed();
             host.api.close_handle(closed);
             return closed;
         }},
    };
}

// Runs every case and returns one line per wrong answer.
inline std::vector<std::string> RunCarelessHostCases(const NpiApi& api)
{
    std::vector<std::string> failures;
    CarelessHost host(api);
    const NpiHandle keeper = host.Make();
    if (keeper == 0) return {"no handle for the pictures"};
    const auto frame_size = static_cast<std::size_t>(api.get_frame(keeper, 0, 0, nullptr));
    std::vector<std::uint8_t> expected(frame_size, 0), painted(frame_size, 0);
    api.get_frame(keeper, 3, 9, expected.data());
    const auto other_size = static_cast<std::int32_t>(host.other.size());

    for (const CarelessCase& c : CarelessCases()) {
        const std::string what = c.what;
        const NpiHandle value = c.value(host);
        const bool live_again = std::find(host.newer.begin(), host.newer.end(), value) != host.newer.end();
        std::vector<std::uint8_t> buffer(256, 0x5A);
        if (live_again) {
            // The allocator gave a new handle the same address: the value is
            // that handle, and answers as it does.
            if (api.get_frame(value, 0, 0, nullptr) != other_size) failures.push_back(what + ": not the live handle it became");
        } else {
            for (int round = 0; round < 2; ++round) {  // before and after closing the value
                if (api.get_frame(value, 0, 1, buffer.data()) != NPI_NO_HANDLE)
                    failures.push_back(what + ": a frame not answered 3");
                if (api.get_frame(value, 0, 0, nullptr) != 0) failures.push_back(what + ": a size not answered 0");
                if (std::count(buffer.begin(), buffer.end(), 0x5A) != 256) failures.push_back(what + ": buffer written");
                api.close_handle(value);
            }
            if (std::count(host.host_block.begin(), host.host_block.end(), 0x656D5350u) != 64)
                failures.push_back(what + ": the host's block was written");
        }
        // The live handles are untouched.
        std::fill(painted.begin(), painted.end(), std::uint8_t{0});
        if (api.get_frame(keeper, 0, 0, nullptr) != static_cast<std::int32_t>(frame_size) ||
            api.get_frame(keeper, 3, 9, painted.data()) != NPI_OK || painted != expected)
            failures.push_back(what + ": the live handle painted differently afterwards");
        for (NpiHandle h : host.newer)
            if (h == 0 || api.get_frame(h, 0, 0, nullptr) <= 0)
                failures.push_back(what + ": a newer handle was lost");
    }
    for (NpiHandle h : host.newer) api.close_handle(h);
    api.close_handle(keeper);
    if (api.get_frame(keeper, 3, 9, painted.data()) != NPI_NO_HANDLE) failures.push_back("closed keeper not answered 3");
    return failures;
}

}  // namespace morvex_test

#endif
