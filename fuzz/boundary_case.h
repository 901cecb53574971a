// One call sequence across the plug-in's boundary, decoded from arbitrary
// bytes and checked against the picture model: the fuzzer's body, also
// replayed by the ordinary tests for every input that once failed.
//
// Input layout (all little-endian):
//   byte 0      transition index selector: (byte % 24) - 1, so -1 .. 22
//   byte 1, 2   a and b: byte % 36, or 2^32 - 1 - (byte & 127) when the
//               top bit is set
//   byte 3, 4   n, the length of the from-picture's bytes
//   5 .. 5+n    the from-picture's bytes (fewer if the input ends first)
//   the rest    the to-picture's bytes; none: the to-picture is the from-picture
//
// A picture's bytes give its header (zero-filled to 40 bytes) and its
// leading content; the block handed over is exactly as long as the header
// says (zero-filled past the given bytes), or just the header when it
// cannot be sized or states more than kLargestBlock (2^31 - 1): 40 bytes,
// or its own biSize (at least 4) when biSize is below 40.
#ifndef MORVEX_FUZZ_BOUNDARY_CASE_H
#define MORVEX_FUZZ_BOUNDARY_CASE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex_fuzz {

// Blocks above this many bytes are not tried: the copies and frames would
// only be slower, not different.
constexpr std::uint64_t kLargestFuzzBlock = std::uint64_t{1} << 20;

struct BoundaryInput {
    std::int32_t index = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 1;
    std::vector<std::uint8_t> from;
    std::vector<std::uint8_t> to;
};

// False when the input asks for a block above kLargestFuzzBlock.
bool DecodeBoundaryInput(const std::uint8_t* data, std::size_t size, BoundaryInput* input);

// The bytes that decode to the given selectors and pictures (an empty `to`
// stands for the from-picture).
std::vector<std::uint8_t> EncodeBoundaryInput(std::uint8_t index_byte, std::uint8_t a_byte,
                                              std::uint8_t b_byte, const std::vector<std::uint8_t>& from,
                                              const std::vector<std::uint8_t>& to);

// Runs npiInitialize, npiGetFrame without and with a buffer (twice, into
// differently guarded buffers) and npiCloseHandle; returns what went wrong,
// or an empty string.
std::string CheckBoundaryInput(const BoundaryInput& input);

}  // namespace morvex_fuzz

#endif
