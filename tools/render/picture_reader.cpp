/*
 * Loads a whole file into memory and picks a decoder by its leading bytes. ReadPicture gets the
 * bytes from ReadWholeFile, then hands them with the path to the BMP, PNG or JPEG reader.
 */
#include "tools/render/picture_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/render/bmp_reader.h"
#include "tools/render/jpeg_reader.h"
#include "tools/render/png_codec.h"
#include "tools/render/render_error.h"

namespace morvex::render {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw RenderError(path, "cannot open: " + ErrnoText(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells a broken-off
    // read from a complete one.
    if (std::ferror(file.get())) throw RenderError(path, "cannot read: " + ErrnoText(errno));
    return bytes;
}

PackedPicture ReadPicture(const std::string& path)
{
    const std::vector<std::uint8_t> file = ReadWholeFile(path);
    if (file.empty()) throw RenderError(path, "empty file");
    // The full eight-byte PNG signature. Each test below checks the size first, so a short file is
    // not read past its end.
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return ReadBmp(file, path);
    if (file.size() >= sizeof kPng && std::memcmp(file.data(), kPng, sizeof kPng) == 0) return ReadPng(file, path);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return ReadJpeg(file, path);
    throw RenderError(path, "unsupported file format (not BMP, PNG or JPEG)");
}

}  // namespace morvex::render
