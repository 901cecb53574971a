/*
 * Looks a name up by string-table id among texts encoded at compile time.
 */
#include <cstring>

#include "plugin/transition_name_loader.h"
#include "plugin/transition_names_cp932.h"

namespace morvex {

void LoadTransitionName(std::uint32_t name_id, void* name_field)
{
    auto* out = static_cast<char*>(name_field);
    for (int i = 0; i < kTransitionCount; ++i) {
        if (kTransitionList[i].name_id != name_id) continue;
        const Cp932Text& name = kTransitionNamesCp932.names[i];
        std::memcpy(out, name.bytes, name.length);
        // A name of 28 bytes puts the NUL at out[28], the last byte of the field.
        out[name.length] = '\0';
        return;
    }
    out[0] = '\0';  // no such string, as the resource loader answers
}

}  // namespace morvex
