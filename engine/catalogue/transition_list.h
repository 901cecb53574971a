// The catalogue as a list: every entry of transitions.inc but its geometry
// function. Header-only and free of the
// engine's code, so that programs beside the plug-in (the preview tool, the
// front ends, the fuzzer's seeds, the tests' models) can include it without
// linking it.
#ifndef MORVEX_ENGINE_CATALOGUE_TRANSITION_LIST_H
#define MORVEX_ENGINE_CATALOGUE_TRANSITION_LIST_H

#include <cstdint>

#include "engine/catalogue/canvas_kind.h"
#include "morvex/npi.h"

namespace morvex {

struct TransitionListing {
    std::uint32_t name_id;     // string-table id: NPI_NAME_STRING_ID + index
    const char* name;          // UTF-8, as the string table holds it
    const char* slug;          // ASCII, for file names and command lines
    const char* description;   // one line of English: what is seen
    CanvasKind canvas;         // how every frame starts
    RefusedFrame refused;      // what a DIB frame holds when its from-picture cannot be drawn
    std::uint16_t max_frames;  // largest frame count accepted
    const char* routine;       // the geometry's name, e.g. "SlideInH": names test cases and benchmark rows
};

// A row's last columns, `refused` and the optional frame limit, arrive
// together as the rest of the row; each is picked out with a filler after
// it, so that a row without a frame limit takes NPI_MAX_FRAMES.
#define MORVEX_REFUSED_COLUMN(refused, ...) RefusedFrame::k##refused
#define MORVEX_FRAME_LIMIT_COLUMN(refused, max_frames, ...) max_frames

constexpr TransitionListing kTransitionList[] = {
#define MORVEX_TRANSITION(index, name, slug, description, canvas, geometry, ...)                                   \
    {NPI_NAME_STRING_ID + (index), name, slug, description, CanvasKind::k##canvas,                                \
     MORVEX_REFUSED_COLUMN(__VA_ARGS__, filler), MORVEX_FRAME_LIMIT_COLUMN(__VA_ARGS__, NPI_MAX_FRAMES, filler), \
     #geometry},
#include "engine/catalogue/transitions.inc"
#undef MORVEX_TRANSITION
};

#undef MORVEX_REFUSED_COLUMN
#undef MORVEX_FRAME_LIMIT_COLUMN

constexpr int kTransitionCount = static_cast<int>(sizeof kTransitionList / sizeof kTransitionList[0]);
static_assert(kTransitionCount == NPI_TRANSITION_COUNT, "the catalogue and the interface's count agree");

// Every entry's index is its place in the list.
constexpr int kListedIndices[] = {
#define MORVEX_TRANSITION(index, ...) index,
#include "engine/catalogue/transitions.inc"
#undef MORVEX_TRANSITION
};
constexpr bool IndicesInOrder()
{
    for (int i = 0; i < kTransitionCount; ++i)
        if (kListedIndices[i] != i) return false;
    return true;
}
static_assert(IndicesInOrder(), "transitions.inc lists the entries by index, from 0");

// A frame count travels in TransitionInfo's byte and never exceeds the
// interface's limit.
constexpr bool FrameLimitsWithinTheInterface()
{
    for (const TransitionListing& t : kTransitionList)
        if (t.max_frames < 1 || t.max_frames > NPI_MAX_FRAMES) return false;
    return true;
}
static_assert(FrameLimitsWithinTheInterface(), "every frame limit lies within 1 .. NPI_MAX_FRAMES");

// A copy canvas is prepared before any copy can fail, so a refused frame
// holds the copied from-picture exactly when the canvas is a copy.
constexpr bool RefusedFramesFollowTheCanvas()
{
    for (const TransitionListing& t : kTransitionList)
        if ((t.canvas == CanvasKind::kCopy) != (t.refused == RefusedFrame::kCopied)) return false;
    return true;
}
static_assert(RefusedFramesFollowTheCanvas(), "a refused frame is the copied from-picture for copy canvases only");

// The index of the entry whose geometry is `routine` ("CircleIn"), or -1.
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

}  // namespace morvex

#endif
