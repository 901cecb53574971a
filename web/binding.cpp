// The WebAssembly module's C exports: the catalogue, read row by row, and
// one frame painted from two RGBA pictures already in the module's memory.
// Every argument is checked by the JavaScript layer (web/module/morvex.mjs)
// before it gets here; the engine checks them again and answers 0.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/catalogue/transition_list.h"
#include "engine/engine.h"

namespace {

bool ValidIndex(int index) { return index >= 0 && index < morvex::kTransitionCount; }

morvex::PictureLayout RgbaLayout(std::int32_t width, std::int32_t height)
{
    morvex::PictureLayout layout;
    layout.width = width;
    layout.height = height;
    layout.stride = static_cast<std::int64_t>(width) * 4;
    layout.top_down = true;
    layout.format = morvex::PixelFormat::kRgba32;
    return layout;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int morvex_transition_count() { return morvex::kTransitionCount; }

// The row's texts (UTF-8, NUL-terminated, never freed), or null for an index
// outside the catalogue.
EMSCRIPTEN_KEEPALIVE const char* morvex_transition_slug(int index)
{
    return ValidIndex(index) ? morvex::kTransitionList[index].slug : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* morvex_transition_description(int index)
{
    return ValidIndex(index) ? morvex::kTransitionList[index].description : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* morvex_transition_name(int index)
{
    return ValidIndex(index) ? morvex::kTransitionList[index].name : nullptr;
}
EMSCRIPTEN_KEEPALIVE int morvex_transition_frame_limit(int index)
{
    return ValidIndex(index) ? morvex::kTransitionList[index].max_frames : 0;
}

// Memory for a picture or a frame of `bytes` bytes, starting on a 64-byte
// line (malloc's blocks start 8 bytes past one): the spans of a row are
// copied fastest between blocks that start on lines. Null when there is no
// room; freed with free().
EMSCRIPTEN_KEEPALIVE void* morvex_allocate(std::uint32_t bytes)
{
    constexpr std::size_t kLine = 64;
    const std::size_t rounded = (static_cast<std::size_t>(bytes) + kLine - 1) / kLine * kLine;
    return std::aligned_alloc(kLine, rounded == 0 ? kLine : rounded);
}

// Sets every alpha byte of `bytes` bytes of RGBA pixels to 255. Every
// frame's alpha is 255 whatever the pictures' are, so a pair makes its own
// copies of the pictures so once, and its frames copy their pixels as they
// are (memory.copy, which the JavaScript engine runs wider than the
// module's 16-byte vectors).
EMSCRIPTEN_KEEPALIVE void morvex_make_opaque(std::uint8_t* pixels, std::uint32_t bytes)
{
    for (std::uint32_t i = 3; i < bytes; i += 4) pixels[i] = 0xFF;
}

// Paints frame a of b of transition `index` into `canvas` (from_width x
// from_height RGBA, rows top-down and packed) from pictures whose alpha
// bytes are all 255 (morvex_make_opaque); 1 when painted, 0 when refused.
EMSCRIPTEN_KEEPALIVE int morvex_paint(int index, const std::uint8_t* from, std::int32_t from_width,
                                      std::int32_t from_height, const std::uint8_t* to, std::int32_t to_width,
                                      std::int32_t to_height, std::uint8_t* canvas, std::uint32_t a, std::uint32_t b)
{
    const morvex::SourcePicture from_picture{from, RgbaLayout(from_width, from_height), true};
    const morvex::SourcePicture to_picture{to, RgbaLayout(to_width, to_height), true};
    const morvex::TargetPicture target{canvas, RgbaLayout(from_width, from_height)};
    return morvex::PaintPixels(index, from_picture, to_picture, target, a, b) ? 1 : 0;
}

}  // extern "C"
