/*
 * Redraws one status line on standard error from a thread of its own while callers bump two atomic
 * counters; the destructor sets stop_, wakes that thread and joins it, so the line is erased
 * before the object goes.
 */
#include "tools/render/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace morvex::render {

Progress::Progress(std::size_t frames, std::size_t transitions, bool enabled)
    : frames_(frames), transitions_(transitions)
{
    if (enabled && isatty(STDERR_FILENO) != 0) thread_ = std::thread([this] { Run(); });
}

Progress::~Progress()
{
    if (!thread_.joinable()) return;
    {
        // Holding mutex_ here keeps the stop from falling between Run's check of stop_ and its
        // going to sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Progress::Run()
{
    using namespace std::chrono_literals;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, 1s, [&] { return stop_; })) return;
    // Backdated by the second just waited, so the count starts near 1 s.
    const auto start = std::chrono::steady_clock::now() - 1s;
    do {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\rmorvex-render: %zu/%zu frames painted, %zu/%zu transitions written, %.0f s\033[K",
                     frames_done_.load(std::memory_order_relaxed), frames_,
                     transitions_done_.load(std::memory_order_relaxed), transitions_, seconds);
        std::fflush(stderr);
    } while (!wake_.wait_for(lock, 250ms, [&] { return stop_; }));
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace morvex::render
