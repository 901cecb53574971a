#include "plugin/handle_registry.h"
#include "plugin/module_instance.h"

// The C++ runtime, linked statically, allocates pools of its own when the
// module loads (the emergency exception buffer among them); this frees them.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace morvex {

HINSTANCE module_instance = nullptr;

}  // namespace morvex

// Stores the instance on every call, whatever the reason. When the host
// unloads the module (FreeLibrary: reserved is null) nothing it allocated
// may stay behind: the handles the host left open, the handle set's
// memory and the runtime's pools are freed. At process exit (reserved not
// null) the process takes everything with it, and no more is done.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    morvex::module_instance = instance;
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        morvex::DestroyAllHandles();
        __gnu_cxx::__freeres();
    }
    return TRUE;
}
