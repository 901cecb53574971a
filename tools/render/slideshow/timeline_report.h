// --dry-run: the slideshow's plan as text, before anything is painted or
// written: each picture's start, hold and the transition after it, the
// beats they were placed on, the size, and the totals.
#ifndef MORVEX_RENDER_TIMELINE_REPORT_H
#define MORVEX_RENDER_TIMELINE_REPORT_H

#include <string>
#include <vector>

#include "tools/render/slideshow/slideshow_timing.h"
#include "tools/render/slideshow/transition_plan.h"

namespace morvex::render {

struct TimelinePlan {
    std::string output;
    std::string description;  // "H.264, yuv420p"
    int width = 0;
    int height = 0;
    std::vector<std::string> pictures;  // one per hold in `timing`
    std::vector<std::string> captions;  // one per picture, or none
    std::vector<TransitionChoice> transitions;
    SlideshowTiming timing;
    std::vector<double> beats;  // the onsets the transitions start on (seconds); empty: not synced
    std::vector<std::string> audio;  // the songs, if any
    double audio_start = 0;    // seconds into the first
    double crossfade = 0;      // seconds between songs
    double music_seconds = 0;  // the music's length where measured; 0: not
    std::string count;          // the pictures, counted as the summary counts them
};

std::string TimelineReport(const TimelinePlan& plan);

}  // namespace morvex::render

#endif
