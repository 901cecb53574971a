// The video containers a slideshow can be written to, chosen by the
// output's extension, and what each one takes: muxer, encoder, pixel
// format, size limits and the scale of --quality.
#ifndef MORVEX_RENDER_CONTAINER_FORMAT_H
#define MORVEX_RENDER_CONTAINER_FORMAT_H

#include <string>

namespace morvex::render {

enum class Container { kMp4, kWebm, kMkv, kGif, kWebp };

struct ContainerFormat {
    Container container;
    const char* extension;   // ".mp4"
    const char* muxer;       // libavformat's name (null: written by libwebp)
    const char* encoder;     // libavcodec's name (null: written by libwebp)
    const char* description; // for --help and messages
    int max_side;            // largest width or height the codec takes
    long max_pixels;         // largest width x height (0: max_side squared)
    bool even_size;          // 4:2:0 chroma needs even width and height
    // Frames that show the same picture one after another are written once,
    // lasting longer (animated pictures); otherwise every frame at a fixed rate.
    bool merges_repeats;
    // --quality: its range and default; has_quality false: lossless only.
    bool has_quality;
    int quality_min, quality_max, quality_default;
    const char* quality_meaning;
};

// The format for `path`'s extension (case-insensitive), or null.
const ContainerFormat* ContainerForPath(const std::string& path);

// ".mp4, .webm, .mkv, .gif or .webp", for messages.
std::string ContainerExtensions();

}  // namespace morvex::render

#endif
