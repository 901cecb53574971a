// Values on the tool's command lines: whole numbers in a range, seconds and
// sizes.
#ifndef MORVEX_RENDER_OPTION_VALUES_H
#define MORVEX_RENDER_OPTION_VALUES_H

#include <string>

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

}  // namespace morvex::render

#endif
