// Writes a test's input picture as an 8-bit RGB PNG through libpng's
// simplified interface: the fixture writer the tool tests share.
#ifndef MORVEX_RENDER_TESTS_PNG_FIXTURE_H
#define MORVEX_RENDER_TESTS_PNG_FIXTURE_H

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace morvex::render::fixtures {

// `rgb` holds width × height pixels, red, green, blue, top row first.
inline void WriteRgbPng(const std::filesystem::path& path, int width, int height,
                        const std::vector<std::uint8_t>& rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) << image.message;
}

}  // namespace morvex::render::fixtures

#endif
