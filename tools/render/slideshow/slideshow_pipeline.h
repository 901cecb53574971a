// Paints a slideshow and hands its frames to the encoder, streaming: the
// pictures are read one ahead, never all at once; frames are painted and
// converted on all cores into a window of a few frames while the encoder
// (with threads of its own) takes them in order; memory stays bounded by
// that window whatever the number of pictures. Where the video is written
// in pieces (video_sink.h), each piece has a pipeline of its own, and
// several run at once (piece_schedule.h).
#ifndef MORVEX_RENDER_SLIDESHOW_PIPELINE_H
#define MORVEX_RENDER_SLIDESHOW_PIPELINE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tools/render/compose/pan_zoom.h"
#include "tools/render/compose/plugin_library.h"
#include "tools/render/input/packed_picture.h"
#include "tools/render/common/rgb.h"
#include "tools/render/terminal/progress_bar.h"
#include "tools/render/output/video_sink.h"
#include "tools/render/slideshow/show_pieces.h"
#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/slideshow/transition_plan.h"

namespace morvex::render {

// How a picture takes part in a show where pictures move.
struct PictureMotion {
    std::optional<Motion> motion;    // none: held still, at the video's size
    bool caption_on_frames = false;  // its caption drawn on each of its frames
};

struct SlideshowRequest {
    const PluginLibrary* plugin = nullptr;
    // Picture i (0 ... timing.pictures() - 1) at width x height; called
    // from a reading thread, once per picture, in order. A clip's is its
    // first frame, which the transition into it shows.
    std::function<PackedPicture(std::size_t)> picture;
    // Which pictures are video clips: a clip's hold is its run, each of
    // its frames a shot of its own, the last one the picture the
    // transition out of it shows (slide_source.h's PlayClip). Empty: none.
    std::vector<bool> clips;
    using ClipShot = std::function<void(std::shared_ptr<const PackedPicture>, std::int64_t)>;
    std::function<std::shared_ptr<const PackedPicture>(std::size_t, std::int64_t, const ClipShot&)> play;
    std::vector<TransitionChoice> transitions;  // one per gap
    SlideshowTiming timing;
    Rgb background;  // what the video fades in from and out to
    // One per picture when any moves (--pan-zoom, pan=); empty: none does.
    // A picture that moves comes at the size its motion is cut from.
    std::vector<PictureMotion> motions;
    double motion_density = kOversample;  // of the moving pictures' copies (pan_zoom.h); 1 for drafts
    // Draws picture i's caption on a frame, for pictures whose caption is
    // drawn on their frames; called from the painting threads.
    std::function<void(std::size_t, PackedPicture&)> caption;
    int width = 0;
    int height = 0;
    VideoSink* sink = nullptr;
    unsigned jobs = 0;  // painting threads; 0: one per core
    bool progress = true;
};

// Paints and encodes every frame, then finishes the sink. Throws the first
// error any thread met (RenderError, std::bad_alloc), after stopping all.
void RenderSlideshow(const SlideshowRequest& request);

// Picture i of the show, ready to paint; called from a reading thread of
// each piece, in order within a piece.
using PictureReader = std::function<std::shared_ptr<const PackedPicture>(std::size_t)>;

// One piece of the show painted with `painters` threads into `sink`.
class PiecePainter {
public:
    PiecePainter(const SlideshowRequest& request, const ShowPiece& piece, const PictureReader& read, VideoSink& sink,
                 unsigned painters, ProgressBar& progress);
    ~PiecePainter();
    PiecePainter(const PiecePainter&) = delete;
    PiecePainter& operator=(const PiecePainter&) = delete;

    // Paints and encodes the piece, then finishes `sink`. Throws the first
    // error any of its threads met, after stopping them.
    void Paint();
    // From another thread: Paint() returns soon, leaving `sink` unfinished.
    void Stop();

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// The processors this process may run on.
unsigned Cores();

// Frames the window holds for pictures of `frame_bytes` with `threads`
// painters: one per painter and four to spare, and no more than 256 MiB
// of frames.
std::size_t SlideshowWindow(std::size_t frame_bytes, unsigned threads);

}  // namespace morvex::render

#endif
