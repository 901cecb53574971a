// The transition names as code page 932, the native library's answer to
// npiGetTransitionInfo (the DLL reads its string table instead).
#ifndef MORVEX_PLUGIN_TRANSITION_NAMES_CP932_H
#define MORVEX_PLUGIN_TRANSITION_NAMES_CP932_H

#include "engine/catalogue/transition_list.h"
#include "plugin/cp932.h"

namespace morvex {

struct TransitionNamesCp932 {
    Cp932Text names[kTransitionCount];
};

constexpr TransitionNamesCp932 EncodeTransitionNames()
{
    TransitionNamesCp932 table;
    for (int i = 0; i < kTransitionCount; ++i) table.names[i] = EncodeCp932(kTransitionList[i].name);
    return table;
}

// Encoded while compiling: nothing is converted at run time.
constexpr TransitionNamesCp932 kTransitionNamesCp932 = EncodeTransitionNames();

}  // namespace morvex

#endif
