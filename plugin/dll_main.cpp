#include "plugin/module_instance.h"

namespace morvex {

HINSTANCE module_instance = nullptr;

}  // namespace morvex

// Stores the instance on every call, whatever the reason.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    morvex::module_instance = instance;
    return TRUE;
}
