// A progress line on the terminal for long runs: shown on standard error
// only when it is a terminal and the work has lasted more than a second,
// redrawn a few times a second, and erased at the end.
#ifndef MORVEX_RENDER_PROGRESS_H
#define MORVEX_RENDER_PROGRESS_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace morvex::render {

class Progress {
public:
    Progress(std::size_t frames, std::size_t transitions, bool enabled);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void FramePainted() { frames_done_.fetch_add(1, std::memory_order_relaxed); }
    void TransitionDone() { transitions_done_.fetch_add(1, std::memory_order_relaxed); }

private:
    void Run();

    const std::size_t frames_;
    const std::size_t transitions_;
    std::atomic<std::size_t> frames_done_{0};
    std::atomic<std::size_t> transitions_done_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace morvex::render

#endif
