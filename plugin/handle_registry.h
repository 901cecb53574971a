// The handles issued and not yet destroyed.
//
// A handle value is the object's address, but it arrives from the host, and
// hosts close twice, keep stale values or pass garbage. So a value is never
// used to reach memory before it has been found here: a value never issued,
// or one whose handle was closed, finds nothing. (Where the allocator has
// since placed a new handle at the same address, the value is that live
// handle, which is all it can be.)
//
// A call that finds a handle marks it in use until it returns. Closing
// takes the handle out of the set at once, so that no later call finds
// it, and whoever stops using it last, the closing call or a paint still
// running, destroys the object through its virtual destructor: a handle
// closed while another thread paints with it lets that paint finish.
//
// One short guard protects the set; it is held for the lookup and the
// count, never while a frame is painted, so threads painting with one
// handle run side by side.
#ifndef MORVEX_PLUGIN_HANDLE_REGISTRY_H
#define MORVEX_PLUGIN_HANDLE_REGISTRY_H

#include "morvex/npi.h"
#include "plugin/transition_handle.h"

namespace morvex {

struct RegisteredHandle;

// Adds a newly made object to the set and returns its handle value; 0 when
// there is no memory for the entry, the object then staying the caller's.
NpiHandle RegisterHandle(TransitionHandle* object);

// Takes the handle out of the set; its object is destroyed as soon as no
// call uses it. A value that is not a live handle is ignored.
void CloseRegisteredHandle(NpiHandle value);

// One call's use of a handle: the object while the value is a live handle,
// else null; the use ends with the scope.
class HandleInUse {
public:
    explicit HandleInUse(NpiHandle value);
    ~HandleInUse();
    HandleInUse(const HandleInUse&) = delete;
    HandleInUse& operator=(const HandleInUse&) = delete;

    const TransitionHandle* get() const { return object_; }

private:
    RegisteredHandle* entry_;
    const TransitionHandle* object_;
};

// Destroys every handle the host left open and frees the set's own memory:
// for the module's unload, when no call can be running any more.
void DestroyAllHandles();

}  // namespace morvex

#endif
