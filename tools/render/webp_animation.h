// Looping animations in WebP through libwebp's animation encoder: frames go
// in one at a time, in order, straight from the pictures' rows. Lossless by
// default, so every decoded frame equals the picture that went in.
#ifndef MORVEX_RENDER_WEBP_ANIMATION_H
#define MORVEX_RENDER_WEBP_ANIMATION_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/render/packed_picture.h"

struct WebPAnimEncoder;

namespace morvex::render {

class WebpAnimation {
public:
    // A width x height animation that loops forever: lossless, or lossy at
    // `lossy_quality` 0 ... 100 when that is given. Throws RenderError
    // naming `name`.
    WebpAnimation(int width, int height, const std::string& name, int lossy_quality = kLossless);
    static constexpr int kLossless = -1;
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Appends `picture`, shown for `duration_ms`.
    void Add(const PackedPicture& picture, int duration_ms);
    // The same for rows of blue, green, red bytes: picture row 0 at `top`,
    // the next `step` bytes on (negative for bottom-up rows).
    void Add(const std::uint8_t* top, std::ptrdiff_t step, int duration_ms);
    // Finishes the animation and writes it to `path` (whole or not at all).
    void Write(const std::filesystem::path& path);
    int frame_count() const { return frames_; }

private:
    WebPAnimEncoder* encoder_ = nullptr;
    std::string name_;
    int width_;
    int height_;
    int timestamp_ms_ = 0;
    int frames_ = 0;
    bool fast_;
    int lossy_quality_;
};

}  // namespace morvex::render

#endif
