// Checking a painted frame pixel by pixel against what each pixel should
// show, and every other byte of the buffer against what should be there.
// Pixels are located independently of the plug-in's own addressing code,
// from the layout the test pictures are built with.
#ifndef MORVEX_TESTS_SUPPORT_FRAME_CHECK_H
#define MORVEX_TESTS_SUPPORT_FRAME_CHECK_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/catalogue/canvas_kind.h"
#include "support/test_pictures.h"

namespace morvex_test {

// A test picture together with its layout, for locating pixels.
struct Picture {
    PictureLayout layout;
    std::vector<std::uint8_t> bytes;

    explicit Picture(const PictureLayout& s) : layout(s), bytes(MakePicture(s)) {}

    std::size_t PixelOffset() const { return layout.header_size + TableBytes(layout); }
    std::size_t RowOffset(int y) const
    {
        const int stored = layout.top_down ? y : layout.height - 1 - y;
        return PixelOffset() + static_cast<std::size_t>(stored) * Stride(layout);
    }
    std::size_t At(int x, int y) const { return RowOffset(y) + 3 * static_cast<std::size_t>(x); }
    const std::uint8_t* Pixel(int x, int y) const { return bytes.data() + At(x, y); }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
};

// What one pixel of a frame shows.
struct Shows {
    enum Kind { kFrom, kTo, kWhite } kind;
    int x = 0, y = 0;  // source pixel for kFrom / kTo
};
inline Shows FromAt(int x, int y) { return {Shows::kFrom, x, y}; }
inline Shows ToAt(int x, int y) { return {Shows::kTo, x, y}; }
inline Shows White() { return {Shows::kWhite, 0, 0}; }

// A frame buffer of the from-picture's size plus a guard zone, filled with
// the buffer pattern.
struct FrameBuffer {
    std::vector<std::uint8_t> bytes;
    std::size_t size;
    static constexpr std::size_t kGuard = 64;
    explicit FrameBuffer(std::size_t frame_size) : bytes(frame_size + kGuard, kBufferPattern), size(frame_size) {}
    std::uint8_t* data() { return bytes.data(); }
};

// How the frame started: kCopy, header, table and padding are the
// from-picture's bytes; kBlank, the first biSize bytes are, the rest of
// what is not a pixel is untouched.
using morvex::CanvasKind;

// Checks every byte of the frame. `row_padding_from(stored_row)` says
// whether that stored row's padding comes from the from-picture (random
// bars copy whole stored rows); by default only a copy canvas has it.
inline void ExpectFrame(const FrameBuffer& frame, const Picture& from, const Picture& to, CanvasKind canvas,
                        const std::function<Shows(int x, int y)>& shows,
                        const std::function<bool(int stored_row)>& row_padding_from = nullptr)
{
    const PictureLayout& s = from.layout;
    std::vector<char> is_pixel(frame.size, 0);
    int mismatches = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const Shows want = shows(x, y);
            std::uint8_t expected[3] = {0xFF, 0xFF, 0xFF};
            if (want.kind == Shows::kFrom) std::memcpy(expected, from.Pixel(want.x, want.y), 3);
            if (want.kind == Shows::kTo) std::memcpy(expected, to.Pixel(want.x, want.y), 3);
            const std::size_t at = from.At(x, y);
            for (std::size_t i = 0; i < 3; ++i) is_pixel[at + i] = 1;
            if (std::memcmp(frame.bytes.data() + at, expected, 3) != 0 && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") should show "
                              << (want.kind == Shows::kFrom ? "from" : want.kind == Shows::kTo ? "to" : "white")
                              << " (" << want.x << ", " << want.y << ")";
            }
        }
    }
    for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
        if (i < frame.size && is_pixel[i]) continue;
        std::uint8_t expected = kBufferPattern;
        if (i < frame.size) {
            const bool in_header = i < s.header_size;
            const bool in_rows = i >= from.PixelOffset();
            const int stored_row = in_rows ? static_cast<int>((i - from.PixelOffset()) / Stride(s)) : -1;
            const bool padding_from = in_rows && row_padding_from && row_padding_from(stored_row);
            if (canvas == CanvasKind::kCopy || in_header || padding_from) expected = from.bytes[i];
        }
        if (frame.bytes[i] != expected && ++mismatches <= 5)
            ADD_FAILURE() << "byte " << i << " outside the pixels is " << int{frame.bytes[i]} << ", expected "
                          << int{expected};
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace morvex_test

#endif
