/*
 * Builds the text of the progress line from two counters that working threads raise and the status
 * line's thread reads. The loads are relaxed, so the two counts may come from slightly different
 * moments, which is harmless for a display.
 */
#include "tools/render/cli/progress.h"

#include <cstdio>
#include <string>

namespace morvex::render {

Progress::Progress(std::size_t frames, std::size_t transitions, bool enabled)
    : frames_(frames),
      transitions_(transitions),
      status_(
          [this](double seconds, int /*columns*/) {
              char line[160];
              std::snprintf(line, sizeof line,
                            "morvex-render: %zu/%zu frames painted, %zu/%zu transitions written, %.0f s",
                            frames_done_.load(std::memory_order_relaxed), frames_,
                            transitions_done_.load(std::memory_order_relaxed), transitions_, seconds);
              return std::string(line);
          },
          enabled)
{
}

}  // namespace morvex::render
