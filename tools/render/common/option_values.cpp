#include "tools/render/common/option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/render/common/render_error.h"

namespace morvex::render {

long ParseNumber(const std::string& option, const std::string& text, long lo, long hi, const std::string& range)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < lo || value > hi)
        throw UsageError(option + " " + text, range);
    return value;
}

double ParseSeconds(const std::string& named, const std::string& text)
{
    // A day: far beyond any use, and small enough that frame counts stay exact.
    constexpr double kMaxSeconds = 86400;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        throw UsageError(named, "not a number of seconds");
    if (value < 0) throw UsageError(named, "must not be negative");
    if (value > kMaxSeconds) throw UsageError(named, "at most a day (86400 seconds)");
    return value;
}

void ParseSize(const std::string& option, const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    const std::string error = "a size is WIDTHxHEIGHT, 1 to 32768 each (e.g. 1280x720)";
    if (x == std::string::npos) throw UsageError(option + " " + text, error);
    width = static_cast<int>(ParseNumber(option, text.substr(0, x), 1, 32768, error));
    height = static_cast<int>(ParseNumber(option, text.substr(x + 1), 1, 32768, error));
}

}  // namespace morvex::render
