// A progress bar with the time left, for long runs on a terminal (see
// terminal_status.h).
#ifndef MORVEX_RENDER_PROGRESS_BAR_H
#define MORVEX_RENDER_PROGRESS_BAR_H

#include <atomic>
#include <cstdint>
#include <string>

#include "tools/render/cli/terminal_status.h"

namespace morvex::render {

class ProgressBar {
public:
    // `total` units of work, counted as `unit` ("frames").
    ProgressBar(std::int64_t total, std::string unit, bool enabled);

    void Advance(std::int64_t done) { done_.fetch_add(done, std::memory_order_relaxed); }

private:
    // The bar after `seconds`, `columns` wide.
    std::string Line(double seconds, int columns) const;

    const std::int64_t total_;
    const std::string unit_;
    std::atomic<std::int64_t> done_{0};
    TerminalStatus status_;  // last: its thread reads the members above
};

}  // namespace morvex::render

#endif
