/*
 * Chooses the transition for each gap between slides. A lone "random" draws from the whole
 * catalogue through a sequence started from the seed; otherwise the named items, or what
 * SelectTransitions returns for an empty list, form a cycle that repeats over the gaps.
 */
#include "tools/render/slideshow/transition_plan.h"

#include "tools/render/common/render_error.h"
#include "tools/render/compose/transition_selection.h"
#include "tools/render/input/seeded_sequence.h"

namespace morvex::render {

// A tool fade wins over a catalogue entry of the same name, since the catalogue is searched only
// when no fade matches.
TransitionChoice FindTransition(const std::vector<ListedTransition>& catalogue, const std::string& item)
{
    TransitionChoice choice;
    choice.fade = FindToolFade(item);
    if (choice.fade == nullptr) choice.plugin = SelectTransitions(catalogue, {item}).front();
    return choice;
}

std::vector<TransitionChoice> PlanTransitions(const std::vector<ListedTransition>& catalogue,
                                              const std::vector<std::string>& items, const std::string& list,
                                              std::size_t gaps, std::uint64_t seed)
{
    if (catalogue.empty()) throw RenderError("", "the plug-in offers no transitions");
    std::vector<TransitionChoice> plan;
    if (items == std::vector<std::string>{"random"}) {
        SeededSequence sequence(seed);
        std::size_t previous = catalogue.size();
        for (std::size_t i = 0; i < gaps; ++i) {
            std::size_t pick = sequence.Below(catalogue.size() > 1 && i > 0 ? catalogue.size() - 1 : catalogue.size());
            // With 5 entries and previous 2, the draw is 0 to 3; 2 and 3 become 3 and 4.
            if (i > 0 && catalogue.size() > 1 && pick >= previous) ++pick;  // skip the one just shown
            plan.push_back({&catalogue[pick], nullptr});
            previous = pick;
        }
        return plan;
    }
    std::vector<TransitionChoice> cycle;
    if (items.empty()) {
        for (const ListedTransition* entry : SelectTransitions(catalogue, {})) cycle.push_back({entry, nullptr});
    } else {
        for (const std::string& item : items) {
            if (item == "random")
                throw UsageError("--transition " + list, "random stands alone: it cannot be mixed with named transitions");
            cycle.push_back(FindTransition(catalogue, item));
        }
    }
    // Three items over five gaps play as 0, 1, 2, 0, 1.
    for (std::size_t i = 0; i < gaps; ++i) plan.push_back(cycle[i % cycle.size()]);
    return plan;
}

}  // namespace morvex::render
