/*
 * Checks and converts the text of option values, throwing a UsageError that names the option when
 * a value does not fit. Sizes go through the whole-number parser for each side, and named sizes
 * are looked up before that. Frame rates end as a fraction of two integers, whether typed as a
 * fraction or as a decimal.
 */
#include "tools/render/common/option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

constexpr int kMaxFps = 240;

}  // namespace

long ParseNumber(const std::string& option, const std::string& text, long lo, long hi, const std::string& range)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so *end catches trailing text such as
    // "12a"; errno catches numbers too large for a long.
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
    // strtod also reads "inf" and "nan", which the isfinite test turns away before the range
    // checks.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        throw UsageError(named, "not a number of seconds");
    if (value < 0) throw UsageError(named, "must not be negative");
    if (value > kMaxSeconds) throw UsageError(named, "at most a day (86400 seconds)");
    return value;
}

void ParseSize(const std::string& option, const std::string& text, int& width, int& height)
{
    // Splits at the first x only; in "1280x720x3" the second part is "720x3", which ParseNumber
    // refuses.
    const std::size_t x = text.find_first_of("xX");
    const std::string error = "a size is WIDTHxHEIGHT, 1 to 32768 each (e.g. 1280x720)";
    if (x == std::string::npos) throw UsageError(option + " " + text, error);
    width = static_cast<int>(ParseNumber(option, text.substr(0, x), 1, 32768, error));
    height = static_cast<int>(ParseNumber(option, text.substr(x + 1), 1, 32768, error));
}

void ParseFrameSize(const std::string& text, int& width, int& height)
{
    struct Named {
        const char* name;
        int width, height;
    };
    constexpr Named kNamed[] = {{"720p", 1280, 720},   {"1080p", 1920, 1080},    {"4k", 3840, 2160},
                                {"vertical", 1080, 1920}, {"square", 1080, 1080}};
    for (const Named& n : kNamed)
        if (text == n.name) {
            width = n.width;
            height = n.height;
            return;
        }
    // Any other character suggests a mistyped name, so the error lists the names; text of digits
    // and x alone gets ParseSize's error about sizes.
    if (text.find_first_not_of("0123456789xX") != std::string::npos)
        throw UsageError("--size " + text, "not a size: WxH, or 720p, 1080p, 4k, vertical or square");
    ParseSize("--size", text, width, height);
}

FrameRate ParseFrameRate(const std::string& text)
{
    const auto bad = [&] {
        return UsageError("--fps " + text, "the frame rate must be 1 to 240, as 30, 29.97 or 30000/1001");
    };
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        const std::string num = text.substr(0, slash), den = text.substr(slash + 1);
        const auto whole = [](const std::string& s) {
            // At most nine digits, so stol cannot overflow and both numbers fit an int.
            return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!whole(num) || !whole(den)) throw bad();
        const long n = std::stol(num), d = std::stol(den);
        // Tests 1 to 240 without dividing: n < d is a rate below 1. The fraction is kept as typed,
        // not reduced.
        if (d == 0 || n < d || n > kMaxFps * d) throw bad();
        return {static_cast<int>(n), static_cast<int>(d)};
    }
    // Letting only digits and one inner point through keeps out the signs, exponents and
    // hexadecimal that strtod would accept.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text.front() == '.' || text.back() == '.')
        throw bad();
    const double value = std::strtod(text.c_str(), nullptr);
    if (value < 1 || value > kMaxFps) throw bad();
    // The broadcast rates written as their usual decimals.
    for (const int rate : {24, 30, 60, 120})
        if (std::fabs(value - rate * 1000.0 / 1001) < 0.006) return {rate * 1000, 1001};
    // Otherwise the decimal exactly: at most three places.
    const std::size_t dot = text.find('.');
    const std::size_t places = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (places > 3) throw bad();
    int den = 1;
    for (std::size_t i = 0; i < places; ++i) den *= 10;
    // 12.5 has one place, so den is 10 and num 125; their common divisor 5 leaves 25/2. llround
    // absorbs the binary error of the product.
    const int num = static_cast<int>(std::llround(value * den));
    const int common = std::gcd(num, den);
    return {num / common, den / common};
}

}  // namespace morvex::render
