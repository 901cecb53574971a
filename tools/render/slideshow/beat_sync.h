// --beat-sync: the transitions moved onto the music's onsets. Gap by gap,
// in order: a transition would start where the hold before it ends (the
// previous transition's end, as moved, plus the hold asked for; or, when
// the show's end is fixed (--fit-to-music), where the timing as given
// starts it, so that the moves do not add up); it starts
// instead on the onset nearest to that frame among those that leave the
// hold at least `min_hold` frames (the earlier of two equally near) and,
// where `longest` gives a hold a limit (a clip's run, which can end early
// but not run past the clip), at most that; or where it would have when no
// onset is left. Only holds change; the last picture's hold and the
// transitions' lengths stay.
#ifndef MORVEX_RENDER_BEAT_SYNC_H
#define MORVEX_RENDER_BEAT_SYNC_H

#include <cstdint>
#include <vector>

#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

// Moves the transitions of `timing` onto `onsets` (seconds, in order) and
// returns the onsets used, in seconds.
// `longest`: a limit per hold, 0 for none; empty: none at all. `anchored`:
// each transition aims at its start in `timing` as given.
std::vector<double> SyncToBeats(SlideshowTiming& timing, const std::vector<double>& onsets, std::int64_t min_hold,
                                const std::vector<std::int64_t>& longest = {}, bool anchored = false);

}  // namespace morvex::render

#endif
