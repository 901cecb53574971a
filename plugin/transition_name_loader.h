// Writes a transition's name into the 29-byte name field of TransitionInfo
// as 8-bit text in the system's ANSI code page, NUL-terminated, touching no
// byte after the NUL. Windows reads the module's string table; other
// systems use the code page 932 table built in at compile time.
#ifndef MORVEX_PLUGIN_TRANSITION_NAME_LOADER_H
#define MORVEX_PLUGIN_TRANSITION_NAME_LOADER_H

#include <cstdint>

namespace morvex {

void LoadTransitionName(std::uint32_t name_id, void* name_field);

}  // namespace morvex

#endif
