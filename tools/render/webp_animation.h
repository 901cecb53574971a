// Looping animations in lossless WebP through libwebp's animation encoder:
// frames go in one at a time, in order, straight from the pictures' rows.
// Lossless, so every decoded frame equals the picture that went in.
#ifndef MORVEX_RENDER_WEBP_ANIMATION_H
#define MORVEX_RENDER_WEBP_ANIMATION_H

#include <filesystem>
#include <string>

#include "tools/render/packed_picture.h"

struct WebPAnimEncoder;

namespace morvex::render {

class WebpAnimation {
public:
    // A width x height animation that loops forever. Throws RenderError
    // naming `name`.
    WebpAnimation(int width, int height, const std::string& name);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Appends `picture`, shown for `duration_ms`.
    void Add(const PackedPicture& picture, int duration_ms);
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
};

}  // namespace morvex::render

#endif
