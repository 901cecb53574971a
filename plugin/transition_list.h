// The catalogue as a list: every row of transitions.inc but its geometry
// function, and the names as code page 932. Header-only and free of the
// core's code, so that programs beside the plug-in (the preview tool, the
// fuzzer's seeds, the tests' models) can include it without linking it.
#ifndef MORVEX_PLUGIN_TRANSITION_LIST_H
#define MORVEX_PLUGIN_TRANSITION_LIST_H

#include <cstdint>

#include "effects/frame_description.h"
#include "morvex/npi.h"
#include "plugin/cp932.h"

namespace morvex {

struct TransitionListing {
    std::uint32_t name_id;     // string-table id
    const char* name;          // UTF-8, as the string table holds it
    const char* slug;          // ASCII, for file names and command lines
    const char* description;   // one line of English: what is seen
    CanvasKind canvas;         // how every frame starts
    std::uint16_t max_frames;  // largest frame count accepted
    const char* routine;       // the geometry's name, e.g. "SlideInH": names test cases and benchmark rows
};

constexpr TransitionListing kTransitionList[] = {
#define MORVEX_TRANSITION(index, id, name, slug, description, canvas, max_frames, geometry) \
    {id, name, slug, description, CanvasKind::k##canvas, max_frames, #geometry},
#include "plugin/transitions.inc"
#undef MORVEX_TRANSITION
};

constexpr int kTransitionCount = static_cast<int>(sizeof kTransitionList / sizeof kTransitionList[0]);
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

// The index of the row whose geometry is `routine` ("CircleIn"), or -1.
constexpr int TransitionIndex(const char* routine)
{
    for (int i = 0; i < kTransitionCount; ++i) {
        const char* r = kTransitionList[i].routine;
        int k = 0;
        while (r[k] != '\0' && r[k] == routine[k]) ++k;
        if (r[k] == '\0' && routine[k] == '\0') return i;
    }
    return -1;
}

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
