// The catalogue's text: each transition's string-table id, name, slug and
// description, from the one list in transitions.inc, and the names as code
// page 932. Free of the effects, so that programs beside the plug-in (the
// preview tool) can include it without linking the core.
#ifndef MORVEX_PLUGIN_TRANSITION_TEXT_H
#define MORVEX_PLUGIN_TRANSITION_TEXT_H

#include <cstdint>

#include "morvex/npi.h"
#include "plugin/cp932.h"

namespace morvex {

struct TransitionText {
    std::uint32_t name_id;    // string-table id
    const char* name;         // UTF-8, as the string table holds it
    const char* slug;         // ASCII, for file names and command lines
    const char* description;  // one line of English: what is seen
};

constexpr TransitionText kTransitionTexts[] = {
#define MORVEX_TRANSITION(index, id, name, slug, description, canvas, max_frames, geometry) \
    {id, name, slug, description},
#include "plugin/transitions.inc"
#undef MORVEX_TRANSITION
};

constexpr int kTransitionCount = static_cast<int>(sizeof kTransitionTexts / sizeof kTransitionTexts[0]);
static_assert(kTransitionCount == NPI_TRANSITION_COUNT, "the catalogue and the interface's count agree");

// Every row's index is its place in the list.
constexpr int kListedIndices[] = {
#define MORVEX_TRANSITION(index, ...) index,
#include "plugin/transitions.inc"
#undef MORVEX_TRANSITION
};
constexpr bool IndicesInOrder()
{
    for (int i = 0; i < kTransitionCount; ++i)
        if (kListedIndices[i] != i) return false;
    return true;
}
static_assert(IndicesInOrder(), "transitions.inc lists the rows by index, from 0");

struct TransitionNamesCp932 {
    Cp932Text names[kTransitionCount];
};

constexpr TransitionNamesCp932 EncodeTransitionNames()
{
    TransitionNamesCp932 table;
    for (int i = 0; i < kTransitionCount; ++i) table.names[i] = EncodeCp932(kTransitionTexts[i].name);
    return table;
}

// Encoded while compiling: nothing is converted at run time.
constexpr TransitionNamesCp932 kTransitionNamesCp932 = EncodeTransitionNames();

}  // namespace morvex

#endif
