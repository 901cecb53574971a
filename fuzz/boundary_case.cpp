/*
 * Turns arbitrary bytes into one plug-in call sequence and judges the results against a model of
 * the picture format. Decoding cuts the input into selectors and two picture blocks whose lengths
 * follow from their own headers; encoding goes the other way, so that inputs can be built from
 * known pictures. The check predicts from the two headers whether a handle is due, asks for the
 * frame size, then paints the same frame into two differently filled, guarded buffers and compares
 * codes, guards and painted bytes. The first mismatch comes back as text.
 */
#include "fuzz/boundary_case.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "morvex/npi.h"
#include "reliability/picture_model.h"

namespace morvex_fuzz {

namespace {

using morvex_test::Header;

// Reaches both small frame numbers and the top of the 32-bit range: 40 gives 4, and 0x85 gives
// 0xFFFFFFFA.
std::uint32_t FrameNumber(std::uint8_t byte)
{
    return (byte & 0x80) != 0 ? 0xFFFFFFFFu - (byte & 0x7Fu) : byte % 36u;
}

// The block a host would hand over for these picture bytes; false when it
// would exceed kLargestFuzzBlock.
bool BuildBlock(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>* block)
{
    std::uint8_t header_bytes[morvex_test::kHeaderBytes] = {};
    // Input shorter than a header leaves the remaining fields zero, so the header can be read in
    // full.
    std::memcpy(header_bytes, bytes, std::min(count, sizeof header_bytes));
    const Header header = morvex_test::ReadHeader(header_bytes);
    std::size_t length;
    if (header.size < morvex_test::kHeaderBytes) {
        // The block ends where its own biSize says, but keeps the 4 bytes that hold biSize: 12
        // gives 12 bytes, 0 gives 4.
        length = std::max<std::size_t>(header.size, 4);
    } else {
        const std::uint64_t size = morvex_test::ModelSize(header);
        // This test must precede the fuzz limit: a picture too large to exist is still tried with
        // its header alone, whereas one between the two limits is refused.
        if (size > morvex_test::kLargestBlock) {
            length = morvex_test::kHeaderBytes;
        } else if (size > kLargestFuzzBlock) {
            return false;
        } else {
            length = static_cast<std::size_t>(size);
        }
    }
    block->assign(length, 0);
    std::memcpy(block->data(), bytes, std::min(count, length));
    return true;
}

// A block may be as short as 4 bytes, so the header is read from a zero-filled copy and not from
// the block itself.
Header HeaderOf(const std::vector<std::uint8_t>& block)
{
    std::uint8_t header_bytes[morvex_test::kHeaderBytes] = {};
    std::memcpy(header_bytes, block.data(), std::min(block.size(), sizeof header_bytes));
    return morvex_test::ReadHeader(header_bytes);
}

constexpr std::size_t kGuardBytes = 64;

// A frame buffer of exactly `size` bytes, filled with `fill`, followed by
// a guard zone that must keep its pattern.
class GuardedBuffer {
public:
    // Check valid() before using the buffer, since a failed allocation leaves bytes_ null and
    // GuardIntact reads through it.
    GuardedBuffer(std::size_t size, std::uint8_t fill)
        : size_(size), bytes_(new (std::nothrow) std::uint8_t[size + kGuardBytes])
    {
        if (!bytes_) return;
        std::memset(bytes_.get(), fill, size_);
        for (std::size_t i = 0; i < kGuardBytes; ++i) bytes_[size_ + i] = GuardByte(i);
    }
    bool valid() const { return bytes_ != nullptr; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    bool GuardIntact() const
    {
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            if (bytes_[size_ + i] != GuardByte(i)) return false;
        return true;
    }

private:
    // The value changes with position (0xA5, 0xB8, 0x9F, ...), so a run of one repeated byte
    // cannot pass for an intact guard.
    static std::uint8_t GuardByte(std::size_t i) { return static_cast<std::uint8_t>(0xA5 ^ (i * 29)); }
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

std::string Describe(const char* what, long long got, long long expected)
{
    return std::string(what) + ": got " + std::to_string(got) + ", expected " + std::to_string(expected);
}

// Bytes that frames do not paint (row padding, the gap between header and
// rows on a white canvas) keep what the buffer held, so two buffers with
// different fills may differ there and only there: compare the painted
// parts, the header and every pixel run.
bool SamePaintedBytes(const std::uint8_t* x, const std::uint8_t* y, const Header& h, std::uint64_t size)
{
    if (std::memcmp(x, y, h.size) != 0) return false;
    // With a 40-byte header, compression 3 puts three 4-byte colour masks after it, hence 52;
    // longer headers hold the masks inside.
    const std::uint64_t header_bytes = (h.compression == 3 && h.size == 40) ? 52 : h.size;
    const std::uint64_t first_row = header_bytes + 4 * std::uint64_t{h.clr_used};  // 24-bit: no default table
    // Rows are padded to 4 bytes: width 3 gives 103 / 32 * 4 = 12, of which only the first 9 are
    // compared.
    const std::uint64_t stride = (24 * static_cast<std::uint64_t>(h.width) + 31) / 32 * 4;
    // The row count comes from the size, which avoids handling a negative biHeight; a zero stride
    // would otherwise divide by zero.
    const std::uint64_t rows = stride == 0 ? 0 : (size - first_row) / stride;  // |biHeight|
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint64_t at = first_row + r * stride;
        if (std::memcmp(x + at, y + at, static_cast<std::size_t>(3 * static_cast<std::uint64_t>(h.width))) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool DecodeBoundaryInput(const std::uint8_t* data, std::size_t size, BoundaryInput* input)
{
    std::uint8_t fixed[5] = {};
    std::memcpy(fixed, data, std::min<std::size_t>(size, sizeof fixed));
    input->index = static_cast<std::int32_t>(fixed[0] % 24) - 1;
    input->a = FrameNumber(fixed[1]);
    input->b = FrameNumber(fixed[2]);
    const std::size_t rest = size > sizeof fixed ? size - sizeof fixed : 0;
    const std::uint8_t* body = data + (size > sizeof fixed ? sizeof fixed : size);
    // The stated length is cut to the bytes present, so a large n just gives the from-picture the
    // whole remainder.
    const std::size_t from_count = std::min<std::size_t>(rest, static_cast<std::size_t>(fixed[3] | fixed[4] << 8));
    if (!BuildBlock(body, from_count, &input->from)) return false;
    if (rest == from_count) {
        input->to = input->from;
        return true;
    }
    return BuildBlock(body + from_count, rest - from_count, &input->to);
}

std::vector<std::uint8_t> EncodeBoundaryInput(std::uint8_t index_byte, std::uint8_t a_byte,
                                              std::uint8_t b_byte, const std::vector<std::uint8_t>& from,
                                              const std::vector<std::uint8_t>& to)
{
    // The length field has two bytes, so the from-picture is cut at 65535; a length of 300 is
    // stored as 0x2C, 0x01. Decoding sizes the block by its header and zero-fills what was cut.
    const std::size_t from_count = std::min<std::size_t>(from.size(), 0xFFFF);
    std::vector<std::uint8_t> bytes = {index_byte, a_byte, b_byte, static_cast<std::uint8_t>(from_count),
                                       static_cast<std::uint8_t>(from_count >> 8)};
    bytes.insert(bytes.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(from_count));
    bytes.insert(bytes.end(), to.begin(), to.end());
    return bytes;
}

std::string CheckBoundaryInput(const BoundaryInput& input)
{
    const Header from = HeaderOf(input.from);
    const Header to = HeaderOf(input.to);
    const bool expect_handle = input.index >= 0 && input.index < NPI_TRANSITION_COUNT &&
                               morvex_test::ModelAccepts(from) && morvex_test::ModelAccepts(to);

    const NpiHandle handle = npiInitialize(input.from.data(), input.to.data(), input.index);
    if ((handle != 0) != expect_handle)
        return Describe("npiInitialize returned a handle", handle != 0, expect_handle);
    // A refusal that the model also predicted is a pass, and there is no handle to close.
    if (handle == 0) return {};

    std::string failure;
    const std::uint64_t model_size = morvex_test::ModelSize(from);
    const std::int32_t size = npiGetFrame(handle, input.a, input.b, nullptr);
    // Going through uint32_t keeps a negative result from being sign-extended: -1 is compared as
    // 4294967295. Buffers are allocated only once the size agrees, because the model's size
    // determines their length.
    if (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) != model_size) {
        failure = Describe("frame size", size, static_cast<long long>(model_size));
    } else {
        const std::size_t bytes = static_cast<std::size_t>(model_size);
        // Opposite fills expose a pixel byte that was never painted, as it would keep 0x00 in one
        // buffer and 0xFF in the other.
        GuardedBuffer first(bytes, 0x00), second(bytes, 0xFF);
        if (!first.valid() || !second.valid()) {
            failure = "no memory for the frame buffers";
        } else {
            const std::int32_t expected =
                morvex_test::ModelFrameCode(from, to, input.index, input.a, input.b);
            const std::int32_t code = npiGetFrame(handle, input.a, input.b, first.data());
            const std::int32_t again = npiGetFrame(handle, input.a, input.b, second.data());
            // The guards are checked even when the call returned an error code; the contents are
            // compared only after NPI_OK.
            if (code != expected)
                failure = Describe("npiGetFrame code", code, expected);
            else if (again != code)
                failure = Describe("npiGetFrame code on the second call", again, code);
            else if (!first.GuardIntact() || !second.GuardIntact())
                failure = "npiGetFrame wrote past the frame";
            else if (code == NPI_OK && std::memcmp(first.data(), input.from.data(), from.size) != 0)
                failure = "the frame does not start with the from-picture's header";
            else if (code == NPI_OK && !SamePaintedBytes(first.data(), second.data(), from, model_size))
                failure = "the same frame painted twice differs";
        }
    }
    // Failures above are stored instead of returned, so that each path holding a handle gets here
    // and closes it.
    npiCloseHandle(handle);
    return failure;
}

}  // namespace morvex_fuzz
