/*
 * Picks the GIF or WebP writer for an animation and gives each format's file extension and largest
 * side.
 */
#include "tools/render/output/animation_writer.h"

#include "tools/render/output/gif_animation.h"
#include "tools/render/output/webp_animation.h"

namespace morvex::render {

std::unique_ptr<AnimationWriter> MakeAnimationWriter(const AnimationSettings& settings, int width, int height,
                                                     const std::string& name)
{
    // Only kGif is tested, so any other value, kNone included, gets the WebP writer. The quality
    // setting matters to WebP alone.
    if (settings.format == AnimationFormat::kGif)
        return std::make_unique<GifAnimation>(width, height, settings.loop, name);
    return std::make_unique<WebpAnimation>(width, height, settings.loop, settings.quality, name);
}

const char* AnimationExtension(AnimationFormat format)
{
    return format == AnimationFormat::kGif ? ".gif" : ".webp";
}

int AnimationMaxSide(AnimationFormat format)
{
    return format == AnimationFormat::kGif ? kGifMaxSide : kWebpMaxSide;
}

}  // namespace morvex::render
