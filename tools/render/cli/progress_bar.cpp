/*
 * Draws a one-line progress bar whose count is raised through Advance. The status object is handed
 * a callback to Line, which reads the counter afresh and builds the whole text from it, the
 * elapsed seconds and the terminal's width.
 */
#include "tools/render/cli/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace morvex::render {
namespace {

std::string Clock(double seconds)
{
    // Rounds to the nearest second before splitting, so 59.6 gives 1:00 and 3661 gives 1:01:01.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::int64_t total, std::string unit, bool enabled)
    : total_(total),
      unit_(std::move(unit)),
      status_([this](double seconds, int columns) { return Line(seconds, columns); }, enabled)
{
}

std::string ProgressBar::Line(double seconds, int columns) const
{
    const std::int64_t done = done_.load(std::memory_order_relaxed);
    // The clamp keeps a count past the total at 100%; otherwise width - filled below would go
    // negative and wrap to a huge string length.
    const double fraction =
        total_ > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total_), 0.0, 1.0) : 0.0;
    std::string tail = " " + std::to_string(static_cast<int>(fraction * 100)) + "% " + std::to_string(done) + "/" +
                       std::to_string(total_) + " " + unit_ + " " + Clock(seconds);
    // The time left, once there is enough behind to judge the rate by.
    if (done > 0 && seconds >= 1)
        tail += ", " + Clock(seconds * (1 - fraction) / fraction) + " left";
    const std::string head = "morvex-render: [";
    // One column stays free: 80 columns, a 16-character head and a 30-character tail leave 32
    // cells. Narrow terminals still get 10.
    const int width = std::max(10, columns - 1 - static_cast<int>(head.size() + 1 + tail.size()));
    const int filled = static_cast<int>(fraction * width);
    return head + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "]" + tail;
}

}  // namespace morvex::render
