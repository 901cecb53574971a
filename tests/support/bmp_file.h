// Reading a .bmp file as the packed picture a host would hand over: the
// bytes after the 14-byte file header. A host's block is always at least
// as large as the picture's own size claims; callers that need that grow
// the block themselves.
#ifndef MORVEX_TESTS_SUPPORT_BMP_FILE_H
#define MORVEX_TESTS_SUPPORT_BMP_FILE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morvex_test {

inline std::vector<std::uint8_t> ReadPackedBmp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 14) return {};
    return std::vector<std::uint8_t>(file.begin() + 14, file.end());
}

}  // namespace morvex_test

#endif
