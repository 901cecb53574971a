// Looping animations in WebP through libwebp's animation encoder: frames go
// in one at a time, in order, straight from the pictures' rows, and only
// the encoder's own canvases and the compressed frames are kept, so memory
// does not grow with the frame size times the frame count. Lossless by
// default, so every decoded frame equals the picture that went in; lossy at
// a chosen quality.
#ifndef MORVEX_RENDER_WEBP_ANIMATION_H
#define MORVEX_RENDER_WEBP_ANIMATION_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/render/input/packed_picture.h"

struct WebPAnimEncoder;

namespace morvex::render {

class WebpAnimation {
public:
    // A width x height animation played `loop` times (0: forever), lossless
    // when `quality` is 0. Throws RenderError naming `name`.
    WebpAnimation(int width, int height, int loop, int quality, const std::string& name);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Appends width x height rows of blue, green, red bytes: picture
    // row 0 at `top`, each next row `step` bytes on (negative: bottom-up).
    void AddRows(const std::uint8_t* top, std::ptrdiff_t step, int duration_ms);
    void Write(const std::filesystem::path& path);
    int frame_count() const { return frames_; }

private:
    WebPAnimEncoder* encoder_ = nullptr;
    std::string name_;
    int width_;
    int height_;
    int quality_;
    int timestamp_ms_ = 0;
    int frames_ = 0;
    bool fast_;
};

}  // namespace morvex::render

#endif
