// Reading a .bmp file as the packed picture a host would hand over: the
// bytes after the 14-byte file header, in a block at least as large as the
// picture's own size claims (a host's block always is).
#ifndef MORVEX_TESTS_SUPPORT_BMP_FILE_H
#define MORVEX_TESTS_SUPPORT_BMP_FILE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morvex_test {

inline std::vector<std::uint8_t> ReadPackedBmp(const std::string& path, std::size_t padded_to = 0)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 14) return {};
    std::vector<std::uint8_t> packed(file.begin() + 14, file.end());
    if (packed.size() < padded_to) packed.resize(padded_to, 0);
    return packed;
}

}  // namespace morvex_test

#endif
