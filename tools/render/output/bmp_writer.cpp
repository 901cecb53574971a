/*
 * Builds the 14-byte file header in memory and sends it, then the picture's bytes, to an
 * AtomicFile that the caller commits.
 */
#include "tools/render/output/bmp_writer.h"

#include <cstdint>

namespace morvex::render {

void WriteBmp(const PackedPicture& picture, AtomicFile& out)
{
    const std::uint32_t file_size = static_cast<std::uint32_t>(14 + picture.size());
    const std::uint32_t pixel_offset = 14 + kInfoHeaderSize;
    std::uint8_t header[14] = {'B', 'M'};
    // Least significant byte first: 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) {
        header[2 + i] = static_cast<std::uint8_t>(file_size >> (8 * i));
        header[10 + i] = static_cast<std::uint8_t>(pixel_offset >> (8 * i));
    }
    out.Write(header, sizeof header);
    out.Write(picture.data(), picture.size());
}

}  // namespace morvex::render
