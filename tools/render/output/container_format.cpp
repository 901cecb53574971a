#include "tools/render/output/container_format.h"

#include <cctype>
#include <filesystem>

namespace morvex::render {
namespace {

// H.264 at level 6.2: at most 139,264 macroblocks of 16 x 16 a frame, and
// 8192 a side (the level's widest frame). VP9 takes 16384 a side at its
// highest level; a WebP canvas 16383. GIF stores sides in 16 bits; FFV1 has
// no limit of its own below the tool's.
constexpr ContainerFormat kFormats[] = {
    {Container::kMp4, ".mp4", "mp4", "libx264", "H.264, yuv420p", 8192, 139264L * 256, true, false, true, 1, 51, 20,
     "x264 CRF, 1 (best) to 51 (worst)"},
    {Container::kWebm, ".webm", "webm", "libvpx-vp9", "VP9, yuv420p", 16384, 0, true, false, true, 0, 63, 31,
     "VP9 CRF, 0 (best) to 63 (worst)"},
    {Container::kMkv, ".mkv", "matroska", "ffv1", "FFV1, lossless RGB", 32768, 0, false, false, false, 0, 0, 0,
     "lossless"},
    {Container::kGif, ".gif", "gif", "gif", "GIF, a palette for each frame", 65535, 0, false, true, false, 0, 0, 0,
     "palette"},
    {Container::kWebp, ".webp", nullptr, nullptr, "animated WebP", 16383, 0, false, true, true, 1, 100, 90,
     "WebP quality, 1 (worst) to 100 (best)"},
};

}  // namespace

const ContainerFormat* ContainerForPath(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const ContainerFormat& f : kFormats)
        if (extension == f.extension) return &f;
    return nullptr;
}

std::string ContainerExtensions()
{
    std::string text;
    const std::size_t n = sizeof kFormats / sizeof kFormats[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0) text += i + 1 == n ? " or " : ", ";
        text += kFormats[i].extension;
    }
    return text;
}

}  // namespace morvex::render
