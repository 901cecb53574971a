// The transition names and their string-table ids, from the one list in
// transition_names.inc, as UTF-8 and as code page 932.
#ifndef MORVEX_PLUGIN_TRANSITION_NAMES_H
#define MORVEX_PLUGIN_TRANSITION_NAMES_H

#include <cstdint>

#include "plugin/cp932.h"

namespace morvex {

constexpr int kTransitionCount = 21;

struct TransitionName {
    std::uint32_t id;   // string-table id
    const char* utf8;
};

constexpr TransitionName kTransitionNames[kTransitionCount] = {
#define MORVEX_TRANSITION_NAME(id, text) {id, text},
#include "plugin/transition_names.inc"
#undef MORVEX_TRANSITION_NAME
};

struct TransitionNamesCp932 {
    Cp932Text names[kTransitionCount];
};

constexpr TransitionNamesCp932 EncodeTransitionNames()
{
    TransitionNamesCp932 table;
    for (int i = 0; i < kTransitionCount; ++i) table.names[i] = EncodeCp932(kTransitionNames[i].utf8);
    return table;
}

// Encoded while compiling: nothing is converted at run time.
constexpr TransitionNamesCp932 kTransitionNamesCp932 = EncodeTransitionNames();

}  // namespace morvex

#endif
