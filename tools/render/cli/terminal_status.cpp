/*
 * Draws a status line on standard error from a thread of its own. The constructor starts that
 * thread only on a terminal; the destructor sets a stop flag, wakes the thread and joins it.
 */
#include "tools/render/cli/terminal_status.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace morvex::render {
namespace {

int TerminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

TerminalStatus::TerminalStatus(std::function<std::string(double, int)> line, bool enabled) : line_(std::move(line))
{
    if (enabled && isatty(STDERR_FILENO) != 0) thread_ = std::thread([this] { Run(); });
}

TerminalStatus::~TerminalStatus()
{
    if (!thread_.joinable()) return;
    {
        // Set under the mutex, so the flag cannot change between the thread's test of it and its
        // sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TerminalStatus::Run()
{
    using namespace std::chrono_literals;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, 1s, [&] { return stop_; })) return;
    // Backdated by the second just waited, so the first line drawn counts from about 1 s, not 0.
    const auto start = std::chrono::steady_clock::now() - 1s;
    do {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r%s\033[K", line_(seconds, TerminalColumns()).c_str());
        std::fflush(stderr);
    } while (!wake_.wait_for(lock, 250ms, [&] { return stop_; }));
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace morvex::render
