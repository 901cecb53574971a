/*
 * Copies 4-byte pixels with alpha forced to 255, through memcpy so that neither pointer needs
 * alignment.
 */
#include "engine/pictures/pixel_runs.h"

namespace morvex {

void CopyOpaque(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // A 32-bit word per pixel, alpha its high byte.
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, src + i, 4);
        // Bytes 11 22 33 00 load as 0x00332211 and are stored as 11 22 33 FF.
        pixel |= 0xFF000000u;
        std::memcpy(dst + i, &pixel, 4);
    }
#else
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        std::memcpy(dst + i, src + i, 3);
        dst[i + 3] = 0xFF;
    }
#endif
}

}  // namespace morvex
