// The fixed catalogue of 21 transitions, indexed 0 to 20.
#ifndef MORVEX_PLUGIN_TRANSITION_CATALOGUE_H
#define MORVEX_PLUGIN_TRANSITION_CATALOGUE_H

#include <cstdint>

#include "effects/frame_conventions.h"
#include "plugin/transition_names.h"

namespace morvex {

struct TransitionEntry {
    EffectFn effect;           // paints one frame
    std::uint32_t name_id;     // string-table id of the name
    std::uint16_t max_frames;  // largest frame count accepted
    std::uint16_t option_flag; // published as byte 30 of TransitionInfo
};

extern const TransitionEntry kTransitionCatalogue[kTransitionCount];

}  // namespace morvex

#endif
