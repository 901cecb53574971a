// Temporary stand-in for the engine's front-end call, with its exact
// signature, until the engine's own header lands: the pixels are packed
// into 24-bit pictures and painted through PaintFrame, then unpacked.
// Deleted once the engine provides PaintPixels.
#ifndef MORVEX_FREI0R_ENGINE_SHIM_H
#define MORVEX_FREI0R_ENGINE_SHIM_H

#include <cstdint>

namespace morvex {

enum class PixelFormat : std::uint8_t {
    kBgr24,
    kBgra32,
    kRgba32,
};

struct PictureLayout {
    std::int32_t width = 0, height = 0;
    std::int64_t stride = 0;
    bool top_down = true;
    PixelFormat format = PixelFormat::kRgba32;
};
struct SourcePicture { const std::uint8_t* rows = nullptr; PictureLayout layout; };
struct TargetPicture { std::uint8_t* rows = nullptr; PictureLayout layout; };

bool PaintPixels(int index, const SourcePicture& from, const SourcePicture& to, const TargetPicture& canvas,
                 std::uint32_t a, std::uint32_t b);

}  // namespace morvex

#endif
