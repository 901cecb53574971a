// The preview's animations: one per transition, written by the slideshow's
// sinks (video_sink.h) as a short slideshow of its two pictures.
#ifndef MORVEX_RENDER_ANIMATION_FORMAT_H
#define MORVEX_RENDER_ANIMATION_FORMAT_H

#include "tools/render/output/container_format.h"

namespace morvex::render {

enum class AnimationFormat { kNone, kWebp, kGif };

struct AnimationSettings {
    AnimationFormat format = AnimationFormat::kWebp;
    int loop = 0;     // times played; 0: forever
    int quality = 0;  // WebP: 0 lossless, else lossy at this quality
};

// The container that writes the format (not kNone).
inline const ContainerFormat& AnimationContainer(AnimationFormat format)
{
    return *ContainerForPath(format == AnimationFormat::kGif ? "animation.gif" : "animation.webp");
}

// The file extension of the format, with its dot.
inline const char* AnimationExtension(AnimationFormat format) { return AnimationContainer(format).extension; }

// Largest side the format can store.
inline int AnimationMaxSide(AnimationFormat format) { return AnimationContainer(format).max_side; }

}  // namespace morvex::render

#endif
