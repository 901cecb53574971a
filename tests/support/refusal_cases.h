// Why a call refused: every refusal of npiInitialize, npiGetFrame and
// npiGetTransitionInfo leaves its cause behind (the thread's last error on
// Windows, errno elsewhere), and every call that succeeds leaves the value
// the host had set. The answers are those the calls always gave. Free of
// test frameworks: the Windows host runs the same table.
#ifndef MORVEX_TESTS_SUPPORT_REFUSAL_CASES_H
#define MORVEX_TESTS_SUPPORT_REFUSAL_CASES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "morvex/npi.h"
#include "support/test_pictures.h"

namespace morvex_test {

// The causes a host can tell apart; kNone: the call succeeds.
enum class Cause { kNone, kBadArgument, kUnsupportedPicture, kPictureTooLarge, kNoMemory, kNoHandle };

// Only failure lines use this text. kNone reads "untouched" because a successful call is expected
// to leave the host's value as it was, not to record a cause of its own.
inline const char* CauseName(Cause cause)
{
    switch (cause) {
    case Cause::kNone: return "untouched";
    case Cause::kBadArgument: return "bad argument";
    case Cause::kUnsupportedPicture: return "unsupported picture";
    case Cause::kPictureTooLarge: return "picture too large";
    case Cause::kNoMemory: return "no memory";
    case Cause::kNoHandle: return "no handle";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler that
    // warns about unhandled enumerators can point at a newly added cause.
    return "?";
}

// Filled in by the host program for its platform; nothing here has a default. RefusalHost keeps a
// reference to it, so it must outlive the run.
struct RefusalApi {
    npiGetTransitionInfoFn get_transition_info;
    npiInitializeFn initialize;
    npiGetFrameFn get_frame;
    npiCloseHandleFn close_handle;
    // The platform's record of the last refusal: set it, read it, and the
    // code documented for each cause.
    std::function<void(std::int64_t)> set_error;
    std::function<std::int64_t()> error;
    // Asked only for causes other than kNone, so it needs no answer for success.
    std::function<std::int64_t(Cause)> code;
};

// What each case works on: a live handle and pictures of several kinds.
struct RefusalHost {
    // The members below are initialised in the order they are declared: api first, then the
    // pictures and the buffer, then the two handles made from them. Moving a handle above its
    // picture or above api would use a member before it exists.
    explicit RefusalHost(const RefusalApi& calls) : api(calls) {}
    // Also runs when RunRefusalCases gives up early, so close_handle may be passed a 0 here. The
    // cases take the host by reference, which keeps each handle with one owner.
    ~RefusalHost()
    {
        api.close_handle(live);
        api.close_handle(eight_bit);
    }
    const RefusalApi& api;
    std::vector<std::uint8_t> picture = MakePicture(Plain24(6, 4, false, 71));
    // With colors_used left at 0, eight bits bring a full table: 40 header bytes + 256 * 4 table
    // bytes + 4 rows of 8 bytes = 1096 bytes. The 24-bit picture above has 40 + 4 * 20 = 120.
    std::vector<std::uint8_t> palette8 = [] {
        PictureLayout s = Plain24(6, 4, false, 72);
        s.bit_count = 8;
        return MakePicture(s);
    }();
    // Large enough for a frame of either from-picture.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(palette8.size() + picture.size());
    NpiHandle live = api.initialize(picture.data(), picture.data(), 3);
    // An 8-bit from-picture is expected to get a handle and to be refused only when a frame is
    // asked for, so the refusal belongs to the frame call.
    NpiHandle eight_bit = api.initialize(palette8.data(), picture.data(), 3);

    // Only the header: each is refused on its header alone.
    static std::vector<std::uint8_t> Header(std::uint32_t size, std::int32_t width, std::int32_t height,
                                            std::uint32_t compression = 0, std::uint32_t size_image = 0)
    {
        // The block is 40 bytes long whatever size states, so a 39 goes into the field without
        // shortening the block. No pixels follow: a call that read past the header would leave the
        // vector.
        std::vector<std::uint8_t> h(40, 0);
        PutU32(h, 0, size);
        // The cast keeps the two's complement bits, so a width of -4 is stored as FC FF FF FF.
        PutU32(h, 4, static_cast<std::uint32_t>(width));
        PutU32(h, 8, static_cast<std::uint32_t>(height));
        h[12] = 1;
        h[14] = 24;
        PutU32(h, 16, compression);
        PutU32(h, 20, size_image);
        return h;
    }
    std::int32_t Frame(NpiHandle h, std::uint32_t a, std::uint32_t b) { return api.get_frame(h, a, b, buffer.data()); }
    // The by-value parameters keep both blocks alive for the whole call, even when a case passes
    // temporaries.
    bool Refused(std::vector<std::uint8_t> from, std::vector<std::uint8_t> to, std::int32_t index)
    {
        return api.initialize(from.data(), to.data(), index) == 0;
    }
};

// The predicate makes the calls and returns true when their return values are the expected ones.
// The record is read after it returns, so any helper call inside it, such as closing a handle,
// must leave the record alone too.
struct RefusalCase {
    const char* what;
    Cause cause;
    std::function<bool(RefusalHost&)> answers_as_always;
};

inline std::vector<RefusalCase> RefusalCases()
{
    using H = RefusalHost;
    // Hands Refused a copy of the host's picture. The cases capture this lambda by value because
    // they run after this function has returned.
    const auto picture = [](H& h) { return h.picture; };
    return {
        {"initialize: null from-picture", Cause::kBadArgument,
         [](H& h) { return h.api.initialize(nullptr, h.picture.data(), 0) == 0; }},
        {"initialize: null to-picture", Cause::kBadArgument,
         [](H& h) { return h.api.initialize(h.picture.data(), nullptr, 0) == 0; }},
        {"initialize: index -1", Cause::kBadArgument, [=](H& h) { return h.Refused(picture(h), picture(h), -1); }},
        {"initialize: index past the last", Cause::kBadArgument,
         [=](H& h) { return h.Refused(picture(h), picture(h), NPI_TRANSITION_COUNT); }},
        {"initialize: 39-byte header", Cause::kUnsupportedPicture,
         [=](H& h) { return h.Refused(H::Header(39, 4, 4), picture(h), 0); }},
        {"initialize: negative width of the to-picture", Cause::kUnsupportedPicture,
         [=](H& h) { return h.Refused(picture(h), H::Header(40, -4, 4), 0); }},
        {"initialize: height -2^31", Cause::kUnsupportedPicture,
         [=](H& h) { return h.Refused(H::Header(40, 4, INT32_MIN), picture(h), 0); }},
        {"initialize: 46341 x 46341 at 24 bits (6.4 GB)", Cause::kPictureTooLarge,
         [=](H& h) { return h.Refused(H::Header(40, 46341, 46341), picture(h), 0); }},
        {"initialize: 2^64 + 36 bytes (rows at 64 bits and a long colour table)", Cause::kPictureTooLarge,
         [=](H& h) {
             // Rows take 2^34 - 8 bytes, and 2^30 of them make 2^64 - 2^33. The table adds 4 *
             // 0x7FFFFFFF = 2^33 - 4 and the header 40, which gives 2^64 + 36. A sum kept in 64
             // bits would wrap to 36 and look small.
             auto deep = H::Header(40, INT32_MAX, -0x40000000);
             deep[14] = 64;
             PutU32(deep, 32, 0x7FFFFFFF);
             return h.Refused(deep, picture(h), 0);
         }},
        {"initialize: compressed, 2^31 bytes stated", Cause::kPictureTooLarge,
         [=](H& h) { return h.Refused(picture(h), H::Header(40, 4, 4, 1, 0x80000000u), 0); }},
        {"initialize: unsupported beats too large", Cause::kUnsupportedPicture,
         [=](H& h) { return h.Refused(H::Header(40, 46341, 46341), H::Header(40, -1, 1), 0); }},
        {"initialize: a handle", Cause::kNone,
         [](H& h) {
             const NpiHandle made = h.api.initialize(h.picture.data(), h.picture.data(), 20);
             h.api.close_handle(made);
             return made != 0;
         }},
        {"frame: null handle with a buffer", Cause::kNoHandle, [](H& h) { return h.Frame(0, 0, 1) == NPI_NO_HANDLE; }},
        {"frame: null handle, size asked", Cause::kNoHandle,
         [](H& h) { return h.api.get_frame(0, 0, 1, nullptr) == NPI_OK; }},
        {"frame: a value never issued", Cause::kNoHandle,
         [](H& h) { return h.Frame(reinterpret_cast<NpiHandle>(h.buffer.data()), 0, 1) == NPI_NO_HANDLE; }},
        {"frame: a closed handle", Cause::kNoHandle,
         [](H& h) {
             // A failed initialize would give 0, which is answered with NPI_NO_HANDLE as well; the
             // closed != 0 test keeps that from passing as a closed handle.
             const NpiHandle closed = h.api.initialize(h.picture.data(), h.picture.data(), 0);
             h.api.close_handle(closed);
             return closed != 0 && h.Frame(closed, 0, 1) == NPI_NO_HANDLE;
         }},
        {"frame: a = b", Cause::kBadArgument, [](H& h) { return h.Frame(h.live, 9, 9) == NPI_OUT_OF_RANGE; }},
        {"frame: b = 0", Cause::kBadArgument, [](H& h) { return h.Frame(h.live, 0, 0) == NPI_OUT_OF_RANGE; }},
        {"frame: b = 32", Cause::kBadArgument, [](H& h) { return h.Frame(h.live, 0, 32) == NPI_OUT_OF_RANGE; }},
        {"frame: an 8-bit from-picture", Cause::kUnsupportedPicture,
         [](H& h) { return h.eight_bit != 0 && h.Frame(h.eight_bit, 0, 1) == NPI_FAILED; }},
        {"frame: painted", Cause::kNone, [](H& h) { return h.Frame(h.live, 30, 31) == NPI_OK; }},
        {"frame: size asked", Cause::kNone,
         [](H& h) { return h.api.get_frame(h.live, 99, 1, nullptr) == static_cast<std::int32_t>(h.picture.size()); }},
        {"info: index past the last", Cause::kBadArgument,
         [](H& h) {
             TransitionInfo info;
             return h.api.get_transition_info(NPI_TRANSITION_COUNT, &info) == NPI_OUT_OF_RANGE;
         }},
        {"info: a record", Cause::kNone,
         [](H& h) {
             TransitionInfo info;
             return h.api.get_transition_info(20, &info) == NPI_OK;
         }},
        {"info: the count", Cause::kNone,
         [](H& h) { return h.api.get_transition_info(99, nullptr) == NPI_TRANSITION_COUNT; }},
    };
}

// Runs every case with a marker value set before the call; one line per
// wrong answer or wrong record.
inline std::vector<std::string> RunRefusalCases(const RefusalApi& api)
{
    constexpr std::int64_t kMarker = 0x4D56;  // no code of either platform
    std::vector<std::string> failures;
    RefusalHost host(api);
    // Without both handles, the frame cases would be refused for want of a handle instead of for
    // their own cause.
    if (host.live == 0 || host.eight_bit == 0) return {"no handle for the pictures"};
    for (const RefusalCase& c : RefusalCases()) {
        // Set again for each case, so that a cause left by the one before, or by building the
        // host, cannot pass for this one's.
        api.set_error(kMarker);
        const bool answered = c.answers_as_always(host);
        // Read before any failure text is built, since allocating a string could itself change
        // errno.
        const std::int64_t left = api.error();
        const std::int64_t want = c.cause == Cause::kNone ? kMarker : api.code(c.cause);
        // Answer and record are judged separately, so one case can add two lines.
        if (!answered) failures.push_back(std::string(c.what) + ": a different answer");
        if (left != want)
            failures.push_back(std::string(c.what) + ": " + std::to_string(left) + " left, not " + std::to_string(want) +
                               " (" + CauseName(c.cause) + ")");
    }
    return failures;
}

}  // namespace morvex_test

#endif
