// Running the programs editors and pipelines are made of (melt,
// gst-launch-1.0, ffmpeg) from a test, and the files they read and write:
// a private folder per process, PNG pictures through libpng.
#ifndef MORVEX_TESTS_FREI0R_HOST_PROGRAMS_H
#define MORVEX_TESTS_FREI0R_HOST_PROGRAMS_H

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frei0r/reference_frame.h"

namespace morvex_test {

// A fresh folder under the build tree for this process's files, removed
// when the test ends.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::path(MORVEX_FREI0R_SCRATCH) / (name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(path);
    }
};

// Runs argv[0] (found on PATH) with the test's environment, standard output
// to `out` and standard error to `err`; its exit status, or -1.
inline int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
                      const std::filesystem::path& err)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (std::freopen(out.c_str(), "wb", stdout) == nullptr || std::freopen(err.c_str(), "wb", stderr) == nullptr)
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The picture's RGB as an 8-bit RGB PNG.
inline bool WritePng(const std::filesystem::path& path, const RgbaPicture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = RgbOf(picture);
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// A PNG's pixels as RGB rows, top first; its size in *width, *height.
inline std::vector<std::uint8_t> ReadPngRgb(const std::filesystem::path& path, int* width, int* height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return rgb;
}

}  // namespace morvex_test

#endif
