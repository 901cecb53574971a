/*
 * Builds the text of a progress line and supplies it to the status line. Finished units are added
 * to an atomic count; the status line's thread calls the function set up in ProgressBar's
 * constructor, which passes that count to ProgressLine. The text depends on the arguments alone,
 * so the count is the one changing value the threads share here.
 */
#include "tools/render/terminal/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace morvex::render {
namespace {

// The narrowest bar worth drawing.
constexpr int kMinBar = 10;

std::string Clock(double seconds)
{
    // Rounds to the nearest second, so 59.6 becomes 60 and shows as 1:00.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

std::string ProgressLine(std::int64_t done, std::int64_t total, const std::string& unit, double seconds, int room)
{
    // A total of zero counts as nothing done, and a count past the total stays at 100%.
    const double fraction =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 0.0;
    const std::string percent = std::to_string(static_cast<int>(fraction * 100)) + "%";
    const std::string count = std::to_string(done) + "/" + std::to_string(total) + " " + unit;
    std::string clock = Clock(seconds);
    // The time left, once there is enough behind to judge the rate by.
    if (done > 0 && seconds >= 1) clock += ", " + Clock(seconds * (1 - fraction) / fraction) + " left";

    const std::string name = "morvex-render: ";
    const std::string tails[] = {" " + percent + " " + count + " " + clock, " " + percent + " " + clock, " " + percent};
    const std::pair<const std::string*, const std::string*> shapes[] = {
        {&name, &tails[0]}, {nullptr, &tails[0]}, {nullptr, &tails[1]}, {nullptr, &tails[2]}};
    for (const auto& [head, tail] : shapes) {
        // The 2 is for the brackets: with a room of 77 and a tail of 30 characters, the bar gets
        // 30 cells beside the 15-character name and 45 without it.
        const int width = room - static_cast<int>((head ? head->size() : 0) + 2 + tail->size());
        if (width < kMinBar) continue;
        const int filled = static_cast<int>(fraction * width);
        return (head ? *head : "") + "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(width - filled), '.') + "]" + *tail;
    }
    // No bar precedes the text here, so the space that would part them is dropped.
    for (const std::string& text : {tails[1].substr(1), percent})
        if (static_cast<int>(text.size()) <= room) return text;
    return "";
}

ProgressBar::ProgressBar(std::int64_t total, std::string unit, bool enabled)
    : total_(total),
      unit_(std::move(unit)),
      status_(
          [this](double seconds, int room) {
              return ProgressLine(done_.load(std::memory_order_relaxed), total_, unit_, seconds, room);
          },
          enabled)
{
}

}  // namespace morvex::render
