/*
 * Draws a bar with percentage, counts and times on standard error from a background thread.
 * Advance adds to an atomic counter, Run samples it at each redraw, and Line turns the numbers
 * into text without touching the object. The destructor must stop and join the thread before the
 * members it reads are destroyed.
 */
#include "tools/render/slideshow/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace morvex::render {
namespace {

// Rounds to whole seconds first, so 59.6 reads 1:00 and not 0:60; 3725 reads 1:02:05.
std::string Clock(double seconds)
{
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// Asked again at each redraw, so the bar follows a resized window; 80 stands in when the width is
// unavailable or reported as 0.
int TerminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

ProgressBar::ProgressBar(std::int64_t total, std::string unit, bool enabled) : total_(total), unit_(std::move(unit))
{
    if (enabled && isatty(STDERR_FILENO) != 0) thread_ = std::thread([this] { Run(); });
}

ProgressBar::~ProgressBar()
{
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::string ProgressBar::Line(std::int64_t done, std::int64_t total, const std::string& unit, double seconds,
                              int columns)
{
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 0.0;
    std::string tail = " " + std::to_string(static_cast<int>(fraction * 100)) + "% " + std::to_string(done) + "/" +
                       std::to_string(total) + " " + unit + " " + Clock(seconds);
    // The time left, once there is enough behind to judge the rate by.
    if (done > 0 && seconds >= 1)
        tail += ", " + Clock(seconds * (1 - fraction) / fraction) + " left";
    const std::string head = "morvex-render: [";
    // The bar takes what the text leaves, less one column so that the line does not reach the edge
    // and wrap. At 80 columns, 50 of 200 frames after 10 s gives a 34-character tail with 0:30
    // left, a bar of 28 cells and 7 of them filled.
    const int width = std::max(10, columns - 1 - static_cast<int>(head.size() + 1 + tail.size()));
    const int filled = static_cast<int>(fraction * width);
    return head + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "]" + tail;
}

void ProgressBar::Run()
{
    using namespace std::chrono_literals;
    std::unique_lock<std::mutex> lock(mutex_);
    // Work finished within the first second leaves here with nothing drawn and nothing to erase.
    if (wake_.wait_for(lock, 1s, [&] { return stop_; })) return;
    const auto start = std::chrono::steady_clock::now() - 1s;
    do {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string line = Line(done_.load(std::memory_order_relaxed), total_, unit_, seconds, TerminalColumns());
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
        std::fflush(stderr);
    } while (!wake_.wait_for(lock, 250ms, [&] { return stop_; }));
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace morvex::render
