// The fixed catalogue of transitions, indexed 0 to 20: one row each, built
// from transitions.inc.
#ifndef MORVEX_PLUGIN_TRANSITION_CATALOGUE_H
#define MORVEX_PLUGIN_TRANSITION_CATALOGUE_H

#include <cstdint>

#include "effects/frame_description.h"
#include "plugin/transition_text.h"

namespace morvex {

struct TransitionEntry {
    const char* routine;       // the geometry's name, e.g. "SlideInH": names test cases and benchmark rows
    std::uint32_t name_id;     // string-table id of the name
    std::uint16_t max_frames;  // largest frame count accepted
    CanvasKind canvas;         // how every frame starts
    GeometryFn geometry;       // where each part of a frame comes from
};

extern const TransitionEntry kTransitionCatalogue[kTransitionCount];

}  // namespace morvex

#endif
