// Reads an input picture, recognising BMP, PNG and JPEG by their first
// bytes whatever the file is called.
#ifndef MORVEX_RENDER_PICTURE_READER_H
#define MORVEX_RENDER_PICTURE_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/packed_picture.h"

namespace morvex::render {

// The whole file. Throws RenderError naming `path` when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Reads and decodes `path`. Throws RenderError naming the file and the
// reason: unreadable, empty, not a format the tool knows, or the decoder's
// complaint.
PackedPicture ReadPicture(const std::string& path);

}  // namespace morvex::render

#endif
