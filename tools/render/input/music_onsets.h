// Where the music's notes and beats start: onsets found by libaubio (its
// default detection function on 512-sample windows every 256 samples, at
// least 0.02 s apart) on the sound decoded to mono (the channels' average)
// and resampled to 22.05 kHz, the band every common codec keeps: an MP3, an AAC or an Opus
// file has the onsets of the WAV it was made from.
#ifndef MORVEX_RENDER_MUSIC_ONSETS_H
#define MORVEX_RENDER_MUSIC_ONSETS_H

#include <string>
#include <vector>

namespace morvex::render {

// The onsets of `path`'s first `seconds` (all of it when 0), in seconds from
// its start, in order. Throws RenderError naming the file.
std::vector<double> FindOnsets(const std::string& path, double seconds);

}  // namespace morvex::render

#endif
