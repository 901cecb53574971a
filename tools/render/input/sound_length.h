// How long a sound file plays, in video frames, as MLT's own reader of it
// counts them: the container's duration at the frame rate, rounded to the
// nearest frame. An MLT project lays the music out in those frames.
#ifndef MORVEX_RENDER_SOUND_LENGTH_H
#define MORVEX_RENDER_SOUND_LENGTH_H

#include <cstdint>
#include <string>

#include "tools/render/common/frame_rate.h"

namespace morvex::render {

// Frames of `path` at `fps`; 0 when the container states no duration.
// Throws RenderError naming the file when it cannot be read.
std::int64_t SoundFrames(const std::string& path, FrameRate fps);

}  // namespace morvex::render

#endif
