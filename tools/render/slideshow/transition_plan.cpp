/*
 * Chooses one catalogue entry for each gap, either by seeded draws or by repeating a parsed list.
 * The random path returns early; the other first resolves its items into a cycle, then deals that
 * out over the gaps. The results point into the caller's catalogue, which must stay alive and
 * unmoved while the plan is in use.
 */
#include "tools/render/slideshow/transition_plan.h"

#include "tools/render/render_error.h"
#include "tools/render/transition_selection.h"

namespace morvex::render {
namespace {

// SplitMix64: a small generator whose sequence is fixed by its definition,
// unlike the standard library's distributions, so a seed gives the same
// slideshow on every system.
class SeededSequence {
public:
    explicit SeededSequence(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        // The state moves by a fixed odd step and the mixing works on a copy, so the sequence
        // depends on the seed alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in 0 ... n-1 (n small: the bias of the remainder is below 2^-58).
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

// Keeps empty items so the caller can refuse them: "a,,b" gives three items and "a," gives two,
// the last one empty.
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

}  // namespace

std::vector<const ListedTransition*> PlanTransitions(const std::vector<ListedTransition>& catalogue,
                                                    const std::string& list, std::size_t gaps, std::uint64_t seed)
{
    // Checked first because a draw from an empty catalogue would take a remainder by zero.
    if (catalogue.empty()) throw RenderError("", "the plug-in offers no transitions");
    std::vector<const ListedTransition*> plan;
    if (list == "random") {
        SeededSequence sequence(seed);
        std::size_t previous = catalogue.size();
        for (std::size_t i = 0; i < gaps; ++i) {
            std::size_t pick = sequence.Below(catalogue.size() > 1 && i > 0 ? catalogue.size() - 1 : catalogue.size());
            // Later draws cover one entry fewer, and those at or above the previous pick move up
            // by one. With 5 entries and 2 just shown, draws 0, 1, 2, 3 become 0, 1, 3, 4, all
            // equally likely. A catalogue of one entry has to repeat.
            if (i > 0 && catalogue.size() > 1 && pick >= previous) ++pick;  // skip the one just shown
            plan.push_back(&catalogue[pick]);
            previous = pick;
        }
        return plan;
    }
    std::vector<const ListedTransition*> cycle;
    if (list.empty()) {
        cycle = SelectTransitions(catalogue, {});
    } else {
        for (const std::string& item : SplitList(list)) {
            if (item.empty()) throw UsageError("--transition " + list, "an empty item in the list");
            cycle.push_back(SelectTransitions(catalogue, {item}).front());
        }
    }
    // Three items over five gaps run 0, 1, 2, 0, 1.
    for (std::size_t i = 0; i < gaps; ++i) plan.push_back(cycle[i % cycle.size()]);
    return plan;
}

}  // namespace morvex::render
