/*
 * Fits a slideshow's length to a given number of frames by changing holds only; transitions keep
 * their lengths. One function spreads the change over the holds not marked as kept, the other puts
 * it all on the last hold. Both return the resulting total, which can exceed the request when
 * minimum holds leave too little room.
 */
#include "tools/render/slideshow/fit_to_music.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvex::render {

std::int64_t FitToMusic(SlideshowTiming& timing, const std::vector<bool>& kept, std::int64_t frames,
                        std::int64_t least_hold)
{
    std::vector<std::size_t> scaled;  // the holds that change
    std::int64_t room = frames;       // their frames together
    for (const std::int64_t t : timing.transitions) room -= t;
    for (std::size_t i = 0; i < timing.holds.size(); ++i) {
        // A `kept` shorter than the holds leaves the remaining ones free to change.
        if (i < kept.size() && kept[i])
            room -= timing.holds[i];
        else
            scaled.push_back(i);
    }
    if (scaled.empty()) return timing.total_frames();
    std::vector<double> weight, floor;
    double weights = 0;
    for (const std::size_t i : scaled) {
        weight.push_back(static_cast<double>(timing.holds[i]));
        // A hold already under `least_hold` is its own floor: 10 stays 10 with a least of 25.
        floor.push_back(static_cast<double>(std::min(timing.holds[i], least_hold)));
        weights += weight.back();
    }
    // Holds of nothing grow alike.
    if (weights == 0) std::fill(weight.begin(), weight.end(), 1.0);
    const double floors = std::accumulate(floor.begin(), floor.end(), 0.0);
    if (static_cast<double>(room) <= floors) {
        for (std::size_t j = 0; j < scaled.size(); ++j) timing.holds[scaled[j]] = static_cast<std::int64_t>(floor[j]);
        return timing.total_frames();
    }
    // The factor: holds it would bring below their floor stay there, and
    // the rest share what is left.
    std::vector<bool> at_floor(scaled.size(), false);
    double factor = 0;
    // Pinning a hold at its floor lowers the factor for the rest, which may push others under
    // theirs, hence the repeat. Holds 30, 100, 200 with least 25 and room 165: factor 0.5 pins the
    // first, then 140 / 300 gives 46.67 and 93.33.
    for (bool changed = true; changed;) {
        double free_room = static_cast<double>(room), free_weight = 0;
        for (std::size_t j = 0; j < scaled.size(); ++j) {
            if (at_floor[j])
                free_room -= floor[j];
            else
                free_weight += weight[j];
        }
        factor = free_room / free_weight;
        changed = false;
        for (std::size_t j = 0; j < scaled.size(); ++j)
            if (!at_floor[j] && weight[j] * factor < floor[j]) at_floor[j] = changed = true;
    }
    std::vector<double> exact(scaled.size());
    std::int64_t given = 0;
    for (std::size_t j = 0; j < scaled.size(); ++j) {
        exact[j] = at_floor[j] ? floor[j] : weight[j] * factor;
        timing.holds[scaled[j]] = static_cast<std::int64_t>(std::floor(exact[j]));
        given += timing.holds[scaled[j]];
    }
    std::vector<std::size_t> order(scaled.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return exact[a] - std::floor(exact[a]) > exact[b] - std::floor(exact[b]);
    });
    // Rounding down left frames over; the largest fractions get one each, earlier holds first on
    // ties. Above, 25 + 46 + 93 is 164, so 46 becomes 47.
    for (std::size_t k = 0; given < room && k < order.size(); ++k, ++given) ++timing.holds[scaled[order[k]]];
    return timing.total_frames();
}

std::int64_t EndAt(SlideshowTiming& timing, std::int64_t frames, std::int64_t least_hold)
{
    if (timing.holds.empty()) return 0;
    const int last = timing.pictures() - 1;
    // `least_hold` wins when the last picture starts too late.
    timing.holds.back() = std::max(least_hold, frames - timing.HoldStart(last));
    return timing.total_frames();
}

}  // namespace morvex::render
