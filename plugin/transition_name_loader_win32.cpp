#include "plugin/module_instance.h"
#include "plugin/transition_name_loader.h"

namespace morvex {

void LoadTransitionName(std::uint32_t name_id, void* name_field)
{
    // At most 28 bytes and a NUL, converted to the ANSI code page. The
    // result is not examined: an absent string leaves an empty name.
    LoadStringA(module_instance, name_id, static_cast<LPSTR>(name_field), 29);
}

}  // namespace morvex
