// A progress line on the terminal for long runs (see terminal_status.h):
// frames painted and transitions written.
#ifndef MORVEX_RENDER_PROGRESS_H
#define MORVEX_RENDER_PROGRESS_H

#include <atomic>
#include <cstddef>

#include "tools/render/cli/terminal_status.h"

namespace morvex::render {

class Progress {
public:
    Progress(std::size_t frames, std::size_t transitions, bool enabled);

    void FramePainted() { frames_done_.fetch_add(1, std::memory_order_relaxed); }
    void TransitionDone() { transitions_done_.fetch_add(1, std::memory_order_relaxed); }

private:
    const std::size_t frames_;
    const std::size_t transitions_;
    std::atomic<std::size_t> frames_done_{0};
    std::atomic<std::size_t> transitions_done_{0};
    TerminalStatus status_;  // last: its thread reads the counters above
};

}  // namespace morvex::render

#endif
