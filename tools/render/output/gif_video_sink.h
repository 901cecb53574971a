// A slideshow or a preview's animation as a GIF: each picture quantised to
// its own palette of at most 255 colours and dithered by libimagequant, and
// written by cgif, which codes only what changed since the previous
// picture. These are the libraries libvips writes GIF with; driven frame
// by frame here, so the frames stream through instead of being held until
// the end. Chosen by measurement on the same 26 pictures at 1920 x 1080
// (two photos, a transition of 24 frames): libvips's own GIF writer took
// 15.0 s for 2.15 MB at 34.3 dB but holds every frame until the end;
// libavfilter's per-frame palettegen and paletteuse streams, but took
// 34.8 s for 27.5 MB at 34.3 dB; this writer, 13.4 s for 2.18 MB at
// 33.6 dB, streaming.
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
