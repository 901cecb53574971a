// --fit-to-music: the show made as long as its music. The pictures' holds
// are scaled by one factor (the clips' runs and the transitions keep their
// lengths) so that the show lasts the music's frames exactly; no hold is
// made shorter than the least hold (--min-hold, or the hold asked when
// that is shorter). Whole frames: each scaled hold is rounded down, and
// the frames left over go one each to the holds that lost the most, the
// earlier of equals first, so the sum is exact.
#ifndef MORVEX_RENDER_FIT_TO_MUSIC_H
#define MORVEX_RENDER_FIT_TO_MUSIC_H

#include <cstdint>
#include <vector>

#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

// Scales the holds of `timing` but those marked `kept` to make the show
// `frames` long. Returns the frames the show then lasts: `frames`, or more
// when even the least holds make it longer (or nothing can be scaled).
std::int64_t FitToMusic(SlideshowTiming& timing, const std::vector<bool>& kept, std::int64_t frames,
                        std::int64_t least_hold);

// After the transitions moved onto the beats: the last hold made to end
// the show at `frames`, no shorter than `least_hold`. Returns the frames
// the show then lasts.
std::int64_t EndAt(SlideshowTiming& timing, std::int64_t frames, std::int64_t least_hold);

}  // namespace morvex::render

#endif
