// --beat-sync: the transitions moved onto the music's onsets. Gap by gap,
// in order: a transition starts on the onset nearest to where it starts in
// the timing asked for, among those that leave the hold before it at least
// `min_hold` frames after the previous transition (as moved) ends (the
// earlier of two equally near); where the timing asked for puts it, after
// the previous one as moved, when no onset is left. Each transition aims
// at its own place in the timing asked for, not at one measured from the
// previous one as moved, so that an onset one file has and another lacks
// (the same song as WAV and as MP3) moves one transition, not every one
// after it, and the show keeps its length within a beat. Only holds
// change; the last picture's hold and the transitions' lengths stay.
#ifndef MORVEX_RENDER_BEAT_SYNC_H
#define MORVEX_RENDER_BEAT_SYNC_H

#include <cstdint>
#include <vector>

#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

// Moves the transitions of `timing` onto `onsets` (seconds, in order) and
// returns the onsets used, in seconds.
// `longest`: a limit per hold (a clip's run, which can end early on a beat
// but not run past the clip), 0 for none; empty: none at all.
std::vector<double> SyncToBeats(SlideshowTiming& timing, const std::vector<double>& onsets, std::int64_t min_hold,
                                const std::vector<std::int64_t>& longest = {});

}  // namespace morvex::render

#endif
