/*
 * Blends 24-bit pictures byte by byte in integer arithmetic. FadeProgress turns a frame number
 * into a fraction, which PaintToolFade and MixWithColour pass on, directly or rescaled, to Mix,
 * where the rounding is done. Rows are fetched one at a time through Row, so pictures stored in
 * different orders can be mixed.
 */
#include "tools/render/compose/tool_fades.h"

#include <strings.h>

#include <iterator>

namespace morvex::render {
namespace {

constexpr ToolFadeInfo kFades[] = {
    {ToolFade::kCrossfade, "crossfade", "the first picture dissolves into the second, pixel by pixel"},
    {ToolFade::kFadeBlack, "fade-black", "the first picture fades to black, then the second fades in from it"},
};

// a weighted (den - num) : num with b, rounded to nearest.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::int64_t num, std::int64_t den)
{
    // The ends are exact: num = 0 gives a and num = den gives b. Halfway from 0 to 255, at 1 : 2,
    // the result is (255 + 1) / 2 = 128.
    return static_cast<std::uint8_t>((a * (den - num) + b * num + den / 2) / den);
}

}  // namespace

const ToolFadeInfo* ToolFades(std::size_t& count)
{
    // The table is static, so the pointers given out here and by FindToolFade stay valid for the
    // whole run.
    count = std::size(kFades);
    return kFades;
}

const ToolFadeInfo* FindToolFade(const std::string& name)
{
    for (const ToolFadeInfo& f : kFades)
        if (strcasecmp(f.slug, name.c_str()) == 0) return &f;
    return nullptr;
}

MixLevel FadeProgress(std::int64_t k, std::int64_t n)
{
    // For n = 3 the levels are 1/4, 2/4 and 3/4; neither 0 nor 1 is reached.
    return {k + 1, n + 1};
}

void PaintToolFade(ToolFade fade, const PackedPicture& from, const PackedPicture& to, MixLevel progress,
                   PackedPicture& out)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(out.width());
    // Through black: the first half runs from `from` to black (level
    // 2p : 1), the second from black to `to` (level 2p - 1 : 1).
    const bool second_half = 2 * progress.num >= progress.den;
    const std::int64_t den = progress.den;
    // How much of the visible picture is left, in parts of den. With den = 4, num = 1 leaves 2/4
    // of `from`, num = 2 leaves 0, which is pure black, and num = 3 brings 2/4 of `to`.
    const std::int64_t black_level = second_half ? 2 * progress.num - den : den - 2 * progress.num;
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t* f = from.Row(y);
        const std::uint8_t* t = to.Row(y);
        std::uint8_t* o = out.Row(y);
        if (fade == ToolFade::kCrossfade) {
            for (std::size_t i = 0; i < bytes; ++i) o[i] = Mix(f[i], t[i], progress.num, den);
        } else {
            const std::uint8_t* source = second_half ? t : f;
            for (std::size_t i = 0; i < bytes; ++i) o[i] = Mix(0, source[i], black_level, den);
        }
    }
}

void MixWithColour(PackedPicture& picture, Rgb background, MixLevel level)
{
    const std::uint8_t colour[3] = {background.b, background.g, background.r};
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& v = row[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(c)];
                // The picture is the second operand, so a full level leaves it unchanged and level
                // 0 gives the plain background.
                v = Mix(colour[c], v, level.num, level.den);
            }
    }
}

}  // namespace morvex::render
