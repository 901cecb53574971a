/*
 * Keeps one line on standard error up to date from a thread of its own. The constructor starts the
 * thread only when enabled and on a terminal; Run then asks the given function for the text and
 * passes it to Draw, until the destructor sets stop_ and joins. Two locks are in play: mutex_
 * guards stop_, while draw_mutex guards the flags shared with SilenceStatusLine.
 */
#include "tools/render/terminal/terminal_status.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace morvex::render {
namespace {

// Drawing and silencing take turns; once silenced, nothing is drawn.
std::mutex draw_mutex;
bool silenced = false;
bool drawn = false;  // a line is on the terminal now

std::atomic<bool> resized{false};

// Only sets a flag, since a signal handler may neither lock a mutex nor use stdio; Run picks the
// flag up.
extern "C" void OnResize(int) { resized.store(true); }

int TerminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void Draw(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(draw_mutex);
    if (silenced) return;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int StatusRoom(int columns) { return columns > 3 ? columns - 3 : 0; }

void SilenceStatusLine()
{
    const std::lock_guard<std::mutex> lock(draw_mutex);
    if (drawn) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    silenced = true;
}

TerminalStatus::TerminalStatus(std::function<std::string(double, int)> line, bool enabled) : line_(std::move(line))
{
    if (!enabled || isatty(STDERR_FILENO) == 0) return;
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    thread_ = std::thread([this] { Run(); });
}

TerminalStatus::~TerminalStatus()
{
    if (!thread_.joinable()) return;
    {
        // Set under the lock, so Run cannot miss the wake-up between testing stop_ and going to
        // sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TerminalStatus::Run()
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, 1s, [&] { return stop_; })) return;
    // The second already waited counts as elapsed, so the first line starts at about 1 s.
    const auto start = Clock::now() - 1s;
    auto next = Clock::now();
    while (!stop_) {
        if (Clock::now() >= next || resized.exchange(false)) {
            const int room = StatusRoom(TerminalColumns());
            std::string text = line_(std::chrono::duration<double>(Clock::now() - start).count(), room);
            if (text.size() > static_cast<std::size_t>(room)) text.resize(static_cast<std::size_t>(room));
            // Erase first: after a resize the terminal may have wrapped the
            // old, longer line.
            Draw("\r\033[K" + text);
            {
                const std::lock_guard<std::mutex> draw_lock(draw_mutex);
                drawn = true;
            }
            next = Clock::now() + 250ms;
        }
        // Releases the lock while asleep, which lets the destructor set stop_; the short wait
        // bounds how late a resize is noticed.
        wake_.wait_for(lock, 50ms, [&] { return stop_; });
    }
    Draw("\r\033[K");
    const std::lock_guard<std::mutex> draw_lock(draw_mutex);
    drawn = false;
}

}  // namespace morvex::render
