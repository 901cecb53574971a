// The catalogue as a list: every row of transitions.inc but its geometry
// function, and the names as code page 932. Header-only and free of the
// core's code, so that programs beside the plug-in (the preview tool, the
// fuzzer's seeds, the tests' models) can include it without linking it.
#ifndef MORVEX_PLUGIN_TRANSITION_LIST_H
#define MORVEX_PLUGIN_TRANSITION_LIST_H

#include <cstddef>
#include <cstdint>
#include <utility>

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

// Every name converts to code page 932 and fits the record; otherwise the
// build stops with one error whose template arguments name the
// transition's index and the character (as U+XXXX) or the byte count.
namespace name_checks {

template <int Index, char... Character>
struct NameHasACharacterMissingFromTheCp932Table {
    static_assert(sizeof...(Character) == 0,
                  "a transition name has a character that cp932.h cannot encode yet: add it to its kKanji "
                  "(the template's arguments: the transition's index, then the character as U+XXXX)");
};

template <int Index, std::size_t Bytes>
struct NameIsLongerThanTheRecordHolds {
    static_assert(Bytes < kNameCapacity,
                  "a transition name takes more than 28 bytes in code page 932 "
                  "(the template's arguments: the transition's index, then its bytes)");
};

constexpr char HexDigit(std::uint32_t value, std::size_t k)
{
    const auto d = static_cast<char>((value >> (4 * k)) & 0xFu);
    return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10));
}

template <int Index, std::uint32_t Character, typename Digits>
struct SpelledCharacter;
template <int Index, std::uint32_t Character, std::size_t... K>
struct SpelledCharacter<Index, Character, std::index_sequence<K...>>
    : NameHasACharacterMissingFromTheCp932Table<Index, 'U', '+',
                                                HexDigit(Character, sizeof...(K) - 1 - K)...> {};

template <int Index, std::uint32_t Character>
struct CharacterCheck
    : SpelledCharacter<Index, Character, std::make_index_sequence<(Character > 0xFFFF ? 6 : 4)>> {};
template <int Index>
struct CharacterCheck<Index, 0> {};  // every character converts

template <typename Indices>
struct NameChecks;
template <std::size_t... I>
struct NameChecks<std::index_sequence<I...>>
    : CharacterCheck<static_cast<int>(I), FirstUnencodableCharacter(kTransitionList[I].name)>...,
      NameIsLongerThanTheRecordHolds<static_cast<int>(I), Cp932Length(kTransitionList[I].name)>... {};

static_assert(sizeof(NameChecks<std::make_index_sequence<kTransitionCount>>) > 0, "the names are checked");

}  // namespace name_checks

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
