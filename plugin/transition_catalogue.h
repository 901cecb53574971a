// The fixed catalogue of transitions, indexed from 0: one row each, built
// from transitions.inc.
#ifndef MORVEX_PLUGIN_TRANSITION_CATALOGUE_H
#define MORVEX_PLUGIN_TRANSITION_CATALOGUE_H

#include <cstdint>

#include "effects/frame_description.h"
#include "plugin/transition_list.h"

namespace morvex {

// A row: its listing and the geometry that paints it.
struct TransitionEntry : TransitionListing {
    GeometryFn geometry;  // where each part of a frame comes from
};

extern const TransitionEntry kTransitionCatalogue[kTransitionCount];

}  // namespace morvex

#endif
