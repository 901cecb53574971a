// Looping animations in GIF, which chat programs and documents take where
// WebP is not welcome, through libvips (cgif with libimagequant: a palette
// chosen per frame, dithered). The library encodes an animation from one
// picture holding every frame, so the frames are kept, as RGB, until the
// end: memory grows with the frame count (the memory estimate counts it).
#ifndef MORVEX_RENDER_GIF_ANIMATION_H
#define MORVEX_RENDER_GIF_ANIMATION_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/output/animation_writer.h"

namespace morvex::render {

// GIF's limit per side.
constexpr int kGifMaxSide = 65535;

class GifAnimation : public AnimationWriter {
public:
    // A width x height animation played `loop` times (0: forever).
    GifAnimation(int width, int height, int loop, const std::string& name);

    void Add(const PackedPicture& picture, int duration_ms) override;
    void Write(const std::filesystem::path& path) override;
    int frame_count() const override { return static_cast<int>(delays_ms_.size()); }

private:
    std::string name_;
    int width_;
    int height_;
    int loop_;
    std::vector<std::uint8_t> frames_;  // RGB, frame after frame
    std::vector<int> delays_ms_;
};

}  // namespace morvex::render

#endif
