// Where a slideshow's frames go: an encoder and a container writing one
// file. Frames arrive in order, each with the output frames it covers;
// or, where the encoder's streams join into one, in pieces of the video,
// each encoded by its own encoder at the same time as others.
#ifndef MORVEX_RENDER_VIDEO_SINK_H
#define MORVEX_RENDER_VIDEO_SINK_H

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// What each encoder of a video written in pieces takes.
struct PieceEncoding {
    int threads = 0;          // the encoder's threads
    std::uint64_t bytes = 0;  // its memory, about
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

    // The fewest output frames a piece should have (about one keyframe
    // interval of the encoder); 0: the sink takes one stream only.
    virtual std::int64_t piece_frames() const { return 0; }
    // Prepares pieces that start at output frames `starts` (0 first, in
    // order; the last runs to the end of the video) and says what each
    // piece's encoder takes. Only when piece_frames() is not 0.
    virtual PieceEncoding PlanPieces(const std::vector<std::int64_t>& starts);
    // Piece `index` of the plan: a sink that takes the piece's frames
    // through Write (numbered as in the whole video) and whose Finish()
    // hands the encoded piece back to this sink, which writes the pieces
    // in order. Pieces are opened in order, from any threads one at a time;
    // this sink's own Finish() comes after the last piece's. Throws
    // RenderError.
    virtual std::unique_ptr<VideoSink> OpenPiece(std::size_t index);
};

// The encoder and container of `format`. The file at settings.path is
// created here; destroying the sink before Finish() leaves whatever was
// written for the caller to remove. Throws RenderError naming settings.name.
std::unique_ptr<VideoSink> OpenVideoSink(const ContainerFormat& format, const SinkSettings& settings);

}  // namespace morvex::render

#endif
