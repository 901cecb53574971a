// Reads BMP files: a 14-byte file header followed by a packed DIB.
//
// Accepted: info headers of 12 (OS/2 1.x), 16 to 64 (OS/2 2.x), 40, 52, 56,
// 108 and 124 bytes; 1, 2, 4 and 8 bits with a colour table, uncompressed or
// RLE8/RLE4; 16 and 32 bits, uncompressed or with bit-field masks; 24 bits
// uncompressed. Either storage order. Everything is converted to the tool's
// 24-bit picture in the file's storage order; alpha is dropped. Refused with
// a message naming the problem: embedded JPEG/PNG, RLE24, OS/2 Huffman,
// 64-bit pictures, bad headers, masks or RLE data, colour indices past the
// table, and files that end before their pixels do.
#ifndef MORVEX_RENDER_BMP_READER_H
#define MORVEX_RENDER_BMP_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// `name` is used in error messages. Throws RenderError.
PackedPicture ReadBmp(const std::vector<std::uint8_t>& file, const std::string& name);

}  // namespace morvex::render

#endif
