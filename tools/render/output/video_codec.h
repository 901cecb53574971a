// --codec and --preset: the lossy video codecs a slideshow may be written
// in beside each container's own (H.264 in .mp4, VP9 in .webm, FFV1 in
// .mkv), and the encoder speed, in one vocabulary for every encoder.
#ifndef MORVEX_RENDER_VIDEO_CODEC_H
#define MORVEX_RENDER_VIDEO_CODEC_H

#include <string>

#include "tools/render/output/container_format.h"

namespace morvex::render {

// `base` written with `codec` ("h264", "hevc" or "av1"; empty: the
// container's own). H.264 and HEVC go in .mp4 and .mkv, AV1 in .mp4, .mkv
// and .webm; all as yuv420p, even sizes, CRF quality. Throws UsageError
// naming --codec.
ContainerFormat FormatWithCodec(const ContainerFormat& base, const std::string& codec);

// The value of `encoder`'s own speed option for the `preset` name
// (ultrafast, superfast, veryfast, faster, fast, medium, slow, slower,
// veryslow; empty: medium). Throws UsageError naming --preset for an
// unknown name or an encoder without speeds (FFV1, GIF, WebP).
std::string EncoderPreset(const std::string& encoder, const std::string& preset);

// The encoder option that takes EncoderPreset's value: "preset" or
// "cpu-used".
const char* PresetOption(const std::string& encoder);

// True for the encoders written as yuv420p video with a CRF.
bool IsYuvEncoder(const std::string& encoder);

}  // namespace morvex::render

#endif
