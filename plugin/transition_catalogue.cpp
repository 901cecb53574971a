/*
 * Pairs every listing with its geometry function, both taken from transitions.inc.
 */
#include "plugin/transition_catalogue.h"

#include "effects/geometries.h"

namespace morvex {

// Aggregate order: the TransitionListing base first, then geometry.
const TransitionEntry kTransitionCatalogue[kTransitionCount] = {
#define MORVEX_TRANSITION(index, id, name, slug, description, canvas, max_frames, geometry) \
    {kTransitionList[index], geometry},
#include "plugin/transitions.inc"
#undef MORVEX_TRANSITION
};

}  // namespace morvex
