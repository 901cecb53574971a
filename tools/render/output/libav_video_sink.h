// A slideshow written through FFmpeg's libraries: libavcodec encodes,
// libavformat writes the container (.mp4, .webm, .mkv). H.264 is taken in
// pieces (video_sink.h), each encoded by its own libx264 encoder, joined
// in order into the container's one video stream.
#ifndef MORVEX_RENDER_LIBAV_VIDEO_SINK_H
#define MORVEX_RENDER_LIBAV_VIDEO_SINK_H

#include "tools/render/output/video_sink.h"

namespace morvex::render {

std::unique_ptr<VideoSink> OpenLibavVideoSink(const ContainerFormat& format, const SinkSettings& settings);

}  // namespace morvex::render

#endif
