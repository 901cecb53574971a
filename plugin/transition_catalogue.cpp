#include "plugin/transition_catalogue.h"

#include "effects/effects.h"

namespace morvex {

namespace {

// A row takes its string-table id from the name list, so the two cannot
// drift apart; every row accepts up to 31 frames and has no settings.
constexpr TransitionEntry Row(int index, EffectFn effect)
{
    return {effect, kTransitionNames[index].id, 31, 0};
}

}  // namespace

const TransitionEntry kTransitionCatalogue[kTransitionCount] = {
    Row(0, SlideInH),
    Row(1, SlideInV),
    Row(2, BoxIn),
    Row(3, BoxOut),
    Row(4, CircleIn),
    Row(5, WipeUp),
    Row(6, WipeDown),
    Row(7, WipeRight),
    Row(8, WipeLeft),
    Row(9, DiagonalWipeLeftDown),
    Row(10, DiagonalWipeLeftUp),
    Row(11, DiagonalWipeRightDown),
    Row(12, DiagonalWipeRightUp),
    Row(13, CheckerboardH),
    Row(14, CheckerboardV),
    Row(15, SplitInV),
    Row(16, SplitOutV),
    Row(17, SplitInH),
    Row(18, SplitOutH),
    Row(19, RandomBarsH),
    Row(20, RandomBarsV),
};

}  // namespace morvex
