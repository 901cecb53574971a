#include "tools/render/slideshow/beat_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvex::render {

std::vector<double> SyncToBeats(SlideshowTiming& timing, const std::vector<double>& onsets, std::int64_t min_hold,
                                const std::vector<std::int64_t>& longest)
{
    std::vector<std::int64_t> beats;  // onsets as output frames, in order
    for (const double s : onsets) {
        const std::int64_t k = FramesFor(s, timing.fps);
        if (beats.empty() || k != beats.back()) beats.push_back(k);
    }
    std::vector<double> used;
    std::int64_t hold_start = 0;  // of the hold before the gap, as moved
    std::int64_t planned = 0;     // where the gap's transition starts in the timing asked for
    for (std::size_t gap = 0; gap < timing.transitions.size(); ++gap) {
        std::int64_t& hold = timing.holds[gap];
        planned += hold;
        const std::int64_t natural = planned;
        planned += timing.transitions[gap];
        const std::int64_t earliest = hold_start + min_hold;
        auto first = std::lower_bound(beats.begin(), beats.end(), earliest);
        const bool limited = gap < longest.size() && longest[gap] > 0;
        const auto last = limited ? std::upper_bound(first, beats.end(), hold_start + longest[gap]) : beats.end();
        if (first != last) {
            // The nearest at or after `earliest`: the first one at or past
            // `natural`, or the one just before it.
            auto after = std::lower_bound(first, last, natural);
            auto best = after;
            if (after == last || (after != first && natural - *(after - 1) <= *after - natural)) best = after - 1;
            hold = *best - hold_start;
            used.push_back(SecondsAt(*best, timing.fps));
        }
        hold_start += hold + timing.transitions[gap];
    }
    return used;
}

}  // namespace morvex::render
