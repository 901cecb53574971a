/*
 * Turns a finished plan into the dry run's text: a heading line, a table with one row per picture,
 * optional fade and beat lines, and the totals. A running frame position walks the holds and
 * transitions in show order and gives each row its start. Positions stay in whole frames and
 * become seconds only when printed, so rounding does not build up from row to row.
 */
#include "tools/render/slideshow/timeline_report.h"

#include <cstdio>

namespace morvex::render {
namespace {

// Minutes, then seconds padded to two digits and three decimals: 65.5 gives 1:05.500.
std::string Clock(double seconds)
{
    char text[32];
    const long minutes = static_cast<long>(seconds / 60);
    std::snprintf(text, sizeof text, "%ld:%06.3f", minutes, seconds - 60.0 * static_cast<double>(minutes));
    return text;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string Seconds(std::int64_t frames, FrameRate fps)
{
    return Seconds(SecondsAt(frames, fps));
}

}  // namespace

std::string TimelineReport(const TimelinePlan& plan)
{
    const SlideshowTiming& t = plan.timing;
    std::string music;
    for (std::size_t i = 0; i < plan.audio.size(); ++i) {
        music += (i == 0 ? ", music " : " + ") + plan.audio[i];
        // The offset belongs to the first song alone, so two songs read ", music a (from 0:05.000)
        // + b".
        if (i == 0 && plan.audio_start > 0) music += " (from " + Clock(plan.audio_start) + ")";
    }
    if (plan.audio.size() > 1) music += ", crossfades of " + Seconds(plan.crossfade) + " s";
    if (plan.music_seconds > 0) music += ", " + Clock(plan.music_seconds) + " in all";
    std::string text = plan.output + ": " + plan.description + ", " + std::to_string(plan.width) + "x" +
                       std::to_string(plan.height) + ", " + t.fps.text() + " fps" + music + "\n";
    char line[512];
    std::snprintf(line, sizeof line, "%5s  %-10s %8s  %-22s %8s  %s\n", "#", "start", "hold", "then", "for",
                  "picture");
    text += line;
    std::int64_t position = 0;
    for (int i = 0; i < t.pictures(); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // There is one transition fewer than there are holds, so the last row must not index
        // either transition list.
        const bool last = i + 1 == t.pictures();
        const std::string then = last ? "(end)" : plan.transitions[k].slug();
        const std::string length = last ? "" : Seconds(t.transitions[k], t.fps);
        std::string picture = plan.pictures[k];
        // The size is tested first because the caption list may be empty when no picture has one.
        if (k < plan.captions.size() && !plan.captions[k].empty()) picture += "  \"" + plan.captions[k] + "\"";
        std::snprintf(line, sizeof line, "%5d  %-10s %8s  %-22s %8s  %s\n", i + 1,
                      Clock(SecondsAt(position, t.fps)).c_str(), Seconds(t.holds[k], t.fps).c_str(), then.c_str(),
                      length.c_str(), picture.c_str());
        text += line;
        position += t.holds[k] + (last ? 0 : t.transitions[k]);
    }
    if (t.fade_in > 0 || t.fade_out > 0)
        text += "fade in " + Seconds(t.fade_in, t.fps) + " s, fade out " + Seconds(t.fade_out, t.fps) + " s\n";
    if (!plan.beats.empty()) {
        text += "transitions on the beats at (s):";
        for (const double b : plan.beats) {
            std::snprintf(line, sizeof line, " %.3f", b);
            text += line;
        }
        text += "\n";
    }
    // total_frames() sums the same holds and gaps the loop walked, so it equals the final
    // position.
    text += plan.count + ", " + std::to_string(t.total_frames()) + " frames, " +
            Clock(SecondsAt(t.total_frames(), t.fps)) + " (" + Seconds(t.total_frames(), t.fps) +
            " s); dry run: nothing written\n";
    return text;
}

}  // namespace morvex::render
