// The progress bar of both modes, for long runs on a terminal (see
// terminal_status.h): a bar, the share done, the count and the time, with
// the time left.
#ifndef MORVEX_RENDER_PROGRESS_BAR_H
#define MORVEX_RENDER_PROGRESS_BAR_H

#include <atomic>
#include <cstdint>
#include <string>

#include "tools/render/terminal/terminal_status.h"

namespace morvex::render {

// The line for `done` of `total` `unit` after `seconds`, at most `room`
// characters: shortened, as room runs out, by dropping the program's name,
// then the count, then the clock, then the bar.
std::string ProgressLine(std::int64_t done, std::int64_t total, const std::string& unit, double seconds, int room);

class ProgressBar {
public:
    // `total` units of work, counted as `unit` ("frames").
    ProgressBar(std::int64_t total, std::string unit, bool enabled);

    void Advance(std::int64_t done) { done_.fetch_add(done, std::memory_order_relaxed); }

private:
    const std::int64_t total_;
    const std::string unit_;
    std::atomic<std::int64_t> done_{0};
    TerminalStatus status_;  // last: its thread reads the members above
};

}  // namespace morvex::render

#endif
