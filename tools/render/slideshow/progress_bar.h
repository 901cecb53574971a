// A progress bar with the time left, for long runs on a terminal: drawn on
// standard error only when it is a terminal and the work has lasted more
// than a second, redrawn a few times a second, erased at the end.
#ifndef MORVEX_RENDER_PROGRESS_BAR_H
#define MORVEX_RENDER_PROGRESS_BAR_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace morvex::render {

class ProgressBar {
public:
    // `total` units of work, counted as `unit` ("frames").
    ProgressBar(std::int64_t total, std::string unit, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Advance(std::int64_t done) { done_.fetch_add(done, std::memory_order_relaxed); }

    // The line for `done` of `total` after `seconds`, `columns` wide.
    static std::string Line(std::int64_t done, std::int64_t total, const std::string& unit, double seconds,
                            int columns);

private:
    void Run();

    const std::int64_t total_;
    const std::string unit_;
    std::atomic<std::int64_t> done_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace morvex::render

#endif
