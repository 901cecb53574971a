// A slideshow as an animated WebP, through libwebp's animation encoder.
// FFmpeg's wrapper of the same encoder (libwebp_anim) hands it no end time,
// so libwebp would give the last picture the average frame's duration
// instead of its hold; called directly, every frame keeps its own duration.
#ifndef MORVEX_RENDER_WEBP_VIDEO_SINK_H
#define MORVEX_RENDER_WEBP_VIDEO_SINK_H

#include "tools/render/output/video_sink.h"

namespace morvex::render {

std::unique_ptr<VideoSink> OpenWebpVideoSink(const SinkSettings& settings);

}  // namespace morvex::render

#endif
