// The transition names as code page 932, the native library's answer to
// npiGetTransitionInfo (the DLL reads its string table instead).
#ifndef MORVEX_PLUGIN_TRANSITION_NAMES_CP932_H
#define MORVEX_PLUGIN_TRANSITION_NAMES_CP932_H

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/catalogue/transition_list.h"
#include "plugin/cp932.h"

namespace morvex {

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
