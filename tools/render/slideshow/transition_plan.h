// Which transition runs between each pair of pictures: a list used in turn,
// or a seeded random choice that is the same for the same seed everywhere.
#ifndef MORVEX_RENDER_TRANSITION_PLAN_H
#define MORVEX_RENDER_TRANSITION_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/plugin_library.h"

namespace morvex::render {

// `list` is "random" or comma-separated indices, names or slugs (empty: all
// transitions in catalogue order). Gives `gaps` transitions, the list
// repeated as often as needed. Random: each drawn from the whole catalogue
// with `seed`, never the same one twice running. Throws UsageError naming
// an unknown transition or an empty item.
std::vector<const ListedTransition*> PlanTransitions(const std::vector<ListedTransition>& catalogue,
                                                    const std::string& list, std::size_t gaps, std::uint64_t seed);

}  // namespace morvex::render

#endif
