// The module instance handle Windows passes to DllMain, kept for reading the
// module's own string table.
#ifndef MORVEX_PLUGIN_MODULE_INSTANCE_H
#define MORVEX_PLUGIN_MODULE_INSTANCE_H

#include <windows.h>

namespace morvex {

extern HINSTANCE module_instance;

}  // namespace morvex

#endif
