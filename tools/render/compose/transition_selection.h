// Chooses transitions from the catalogue by what the user typed.
#ifndef MORVEX_RENDER_TRANSITION_SELECTION_H
#define MORVEX_RENDER_TRANSITION_SELECTION_H

#include <string>
#include <vector>

#include "tools/render/compose/plugin_library.h"

namespace morvex::render {

// Each selector is an index, a name (UTF-8, as --list prints it), a slug or
// a file stem, matched case-insensitively; no selectors: every transition.
// Duplicates are kept once, in the order given. Throws UsageError naming an
// unknown selector.
std::vector<const ListedTransition*> SelectTransitions(const std::vector<ListedTransition>& catalogue,
                                                      const std::vector<std::string>& selectors);

}  // namespace morvex::render

#endif
