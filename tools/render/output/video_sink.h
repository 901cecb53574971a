// Where a slideshow's frames go: an encoder and a container writing one
// file. Frames arrive in order, each with the output frames it covers.
#ifndef MORVEX_RENDER_VIDEO_SINK_H
#define MORVEX_RENDER_VIDEO_SINK_H

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <memory>
#include <string>

#include "tools/render/common/frame_rate.h"
#include "tools/render/output/audio_track.h"
#include "tools/render/output/container_format.h"

namespace morvex::render {

struct SinkSettings {
    std::string path;       // where the encoder writes (the output's temporary)
    std::string name;       // the output as the user named it, for messages
    int width = 0;
    int height = 0;
    FrameRate fps;
    int quality = 0;        // on the container's own scale
    std::string preset;     // encoder speed (video_codec.h); empty: medium
    int threads = 0;        // encoder threads; 0: the encoder's choice
    int loop = 0;           // animated pictures: times played; 0: forever
    std::int64_t total_frames = 0;  // output frames in all
    AudioSettings audio;            // music beside the video (containers that carry sound)
};

class VideoSink {
public:
    virtual ~VideoSink() = default;
    // The pixel format frames must arrive in.
    virtual AVPixelFormat input_format() const = 0;
    // `frame` (width x height, input_format()) shown from output frame
    // `first` for `frames` output frames. Throws RenderError.
    virtual void Write(const AVFrame& frame, std::int64_t first, std::int64_t frames) = 0;
    // Flushes the encoder and completes the file. Throws RenderError.
    virtual void Finish() = 0;
};

// The encoder and container of `format`. The file at settings.path is
// created here; destroying the sink before Finish() leaves whatever was
// written for the caller to remove. Throws RenderError naming settings.name.
std::unique_ptr<VideoSink> OpenVideoSink(const ContainerFormat& format, const SinkSettings& settings);

}  // namespace morvex::render

#endif
