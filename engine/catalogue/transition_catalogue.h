// The fixed catalogue of transitions, indexed from 0: one entry each, built
// from transitions.inc.
#ifndef MORVEX_ENGINE_CATALOGUE_TRANSITION_CATALOGUE_H
#define MORVEX_ENGINE_CATALOGUE_TRANSITION_CATALOGUE_H

#include "engine/catalogue/transition_list.h"
#include "engine/geometries/frame_description.h"

namespace morvex {

// An entry: its listing and the geometry that paints it.
struct TransitionEntry : TransitionListing {
    GeometryFn geometry;  // where each part of a frame comes from
};

extern const TransitionEntry kTransitionCatalogue[kTransitionCount];

}  // namespace morvex

#endif
