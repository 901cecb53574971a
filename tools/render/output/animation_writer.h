// An animation being written: frames go in one at a time, in order, and
// the file is written whole at the end (or not at all). One per format:
// WebP (webp_animation.h) and GIF (gif_animation.h).
#ifndef MORVEX_RENDER_ANIMATION_WRITER_H
#define MORVEX_RENDER_ANIMATION_WRITER_H

#include <filesystem>
#include <memory>
#include <string>

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

enum class AnimationFormat { kNone, kWebp, kGif };

struct AnimationSettings {
    AnimationFormat format = AnimationFormat::kWebp;
    int loop = 0;      // times played; 0: forever
    int quality = 0;   // WebP: 0 lossless, else lossy at this quality
};

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // Appends `picture`, shown for `duration_ms`. Throws RenderError.
    virtual void Add(const PackedPicture& picture, int duration_ms) = 0;
    // Finishes the animation and writes it to `path` (whole or not at all).
    virtual void Write(const std::filesystem::path& path) = 0;
    virtual int frame_count() const = 0;
};

// A writer of the given format for width x height frames; `name` is used
// in error messages. Throws RenderError.
std::unique_ptr<AnimationWriter> MakeAnimationWriter(const AnimationSettings& settings, int width, int height,
                                                     const std::string& name);

// The file extension of the format, with its dot.
const char* AnimationExtension(AnimationFormat format);

// Largest side the format can store.
int AnimationMaxSide(AnimationFormat format);

}  // namespace morvex::render

#endif
