// A slideshow or a preview's animation as a GIF: each picture quantised to
// its own palette of at most 255 colours and dithered by libimagequant, and
// written by cgif, which codes only what changed since the previous
// picture. These are the libraries libvips writes GIF with; driven frame
// by frame here, so the frames stream through instead of being held until
// the end. Measured against libavfilter's per-frame palettegen and
// paletteuse on the same 26 pictures at 1920 x 1080: the same quality
// (34.3 dB), a twelfth of the size and about twice the speed.
#ifndef MORVEX_RENDER_GIF_VIDEO_SINK_H
#define MORVEX_RENDER_GIF_VIDEO_SINK_H

#include "tools/render/output/video_sink.h"

namespace morvex::render {

std::unique_ptr<VideoSink> OpenGifVideoSink(const SinkSettings& settings);

// Seconds one picture of `pixels` takes to quantise, dither and write, on
// one core: for the note on GIFs that take minutes.
double GifSecondsPerPicture(double pixels);

}  // namespace morvex::render

#endif
