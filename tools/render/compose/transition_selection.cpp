/*
 * Turns the user's selectors into pointers to catalogue entries, trying each selector against the
 * entries in order and taking the first match. The pointers lead into the caller's vector, so they
 * hold only while that vector lives and is not changed.
 */
#include "tools/render/compose/transition_selection.h"

#include <algorithm>
#include <cctype>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/transition_text.h"

namespace morvex::render {
namespace {

// std::tolower is undefined for negative values, which the bytes of non-ASCII names can be as
// plain char, hence the cast.
std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The limit of four digits keeps std::stoi within range; a longer number is compared as text
// instead.
bool IsIndex(const std::string& s)
{
    return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<const ListedTransition*> SelectTransitions(const std::vector<ListedTransition>& catalogue,
                                                      const std::vector<std::string>& selectors)
{
    std::vector<const ListedTransition*> chosen;
    if (selectors.empty()) {
        for (const ListedTransition& e : catalogue) chosen.push_back(&e);
        return chosen;
    }
    for (const std::string& selector : selectors) {
        if (selector.empty()) throw UsageError("--transition ''", "names no transition");
        const std::string wanted = Lower(selector);
        const ListedTransition* found = nullptr;
        for (const ListedTransition& e : catalogue) {
            // An all-digit selector is tried only as an index, so "7" and "07" both mean index 7.
            // Slugs are compared as stored, so they have to be lower case to match.
            const bool match = IsIndex(selector) ? std::stoi(selector) == e.index
                                                 : wanted == Lower(e.name) || wanted == e.slug ||
                                                       wanted == FileStem(e.index, e.slug);
            if (match) {
                found = &e;
                break;
            }
        }
        if (found == nullptr)
            throw UsageError("--transition " + selector,
                             catalogue.empty() ? std::string("unknown transition (the plug-in offers none)")
                                               : "unknown transition (an index 0 to " +
                                                     std::to_string(catalogue.back().index) +
                                                     ", a name or a slug; see --list)");
        // Comparing pointers catches one entry chosen in two ways, such as by index and then by
        // slug.
        if (std::find(chosen.begin(), chosen.end(), found) == chosen.end()) chosen.push_back(found);
    }
    return chosen;
}

}  // namespace morvex::render
