// Values on the tool's command lines and in playlists: whole numbers in a
// range, seconds, sizes, frame rates.
#ifndef MORVEX_RENDER_OPTION_VALUES_H
#define MORVEX_RENDER_OPTION_VALUES_H

#include <string>

#include "tools/render/common/frame_rate.h"

namespace morvex::render {

// `text` as a whole number in lo ... hi. Throws UsageError "OPTION TEXT:
// RANGE" otherwise.
long ParseNumber(const std::string& option, const std::string& text, long lo, long hi, const std::string& range);

// `text` as seconds, 0 to a day (86400). Throws UsageError naming `named`
// ("--hold 5", a playlist's "hold=5") otherwise.
double ParseSeconds(const std::string& named, const std::string& text);

// "WxH", e.g. 1280x720, each side 1 to 32768. Throws UsageError naming
// `option`.
void ParseSize(const std::string& option, const std::string& text, int& width, int& height);

// "WxH" as ParseSize takes it, or a name: 720p, 1080p, 4k, vertical
// (1080x1920), square (1080x1080). Throws UsageError naming --size.
void ParseFrameSize(const std::string& text, int& width, int& height);

// "30", "12.5", "30000/1001"; 23.976, 29.97, 59.94 and 119.88 are the
// rates of 1001 divisors they stand for. Throws UsageError naming --fps.
FrameRate ParseFrameRate(const std::string& text);

}  // namespace morvex::render

#endif
