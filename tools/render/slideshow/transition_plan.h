// Which transition runs between each pair of pictures: a list used in turn,
// or a seeded random choice that is the same for the same seed everywhere.
// A list may name the plug-in's transitions and the tool's own fades.
#ifndef MORVEX_RENDER_TRANSITION_PLAN_H
#define MORVEX_RENDER_TRANSITION_PLAN_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/compose/plugin_library.h"
#include "tools/render/compose/tool_fades.h"

namespace morvex::render {

// One transition: the plug-in's (`plugin`) or the tool's (`fade`).
struct TransitionChoice {
    const ListedTransition* plugin = nullptr;
    const ToolFadeInfo* fade = nullptr;

    // The slug, for messages and the dry run.
    std::string slug() const { return plugin != nullptr ? plugin->slug : fade->slug; }
    // Distinct frames it has in `n` output frames.
    std::uint32_t max_frames() const
    {
        return plugin != nullptr ? static_cast<std::uint32_t>(std::max(1, plugin->max_frames)) : UINT32_MAX;
    }
};

// One item: an index, name or slug of the plug-in's catalogue, or a tool
// fade's slug. Throws UsageError "--transition ITEM: unknown transition".
TransitionChoice FindTransition(const std::vector<ListedTransition>& catalogue, const std::string& item);

// `items` is "random" alone or a list of items (none: all the plug-in's
// transitions in catalogue order), `list` the list as typed, for messages.
// Gives `gaps` transitions, the list repeated as often as needed. Random:
// each drawn from the plug-in's whole catalogue with `seed`, never the
// same one twice running. Throws UsageError naming an unknown transition
// or a "random" among other items.
std::vector<TransitionChoice> PlanTransitions(const std::vector<ListedTransition>& catalogue,
                                              const std::vector<std::string>& items, const std::string& list,
                                              std::size_t gaps, std::uint64_t seed);

}  // namespace morvex::render

#endif
