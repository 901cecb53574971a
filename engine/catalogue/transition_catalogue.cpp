/*
 * Expands transitions.inc into the table of entries, each row's index picking the listing that is
 * paired with its geometry function.
 */
#include "engine/catalogue/transition_catalogue.h"

#include "engine/geometries/geometries.h"

namespace morvex {

const TransitionEntry kTransitionCatalogue[kTransitionCount] = {
#define MORVEX_TRANSITION(index, name, slug, description, canvas, geometry, ...) {kTransitionList[index], geometry},
#include "engine/catalogue/transitions.inc"
#undef MORVEX_TRANSITION
};

}  // namespace morvex
