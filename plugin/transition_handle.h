// The object behind every handle: private copies of both pictures and the
// catalogue entry whose transition paints their frames. It never changes between creation and
// destruction, so any number of frames may be painted from it at once.
#ifndef MORVEX_PLUGIN_TRANSITION_HANDLE_H
#define MORVEX_PLUGIN_TRANSITION_HANDLE_H

#include <cstddef>
#include <cstdint>

#include "plugin/dib/packed_image.h"
#include "engine/catalogue/transition_catalogue.h"

namespace morvex {

// Allocation of the picture copies; null when memory is short.
PackedImage* AllocatePictureBlock(std::size_t bytes);
void FreePictureBlock(PackedImage* block);

class TransitionHandle {
public:
    TransitionHandle() = default;
    TransitionHandle(const TransitionHandle&) = delete;
    TransitionHandle& operator=(const TransitionHandle&) = delete;
    virtual ~TransitionHandle();

    PackedImage* from_image = nullptr;
    PackedImage* to_image = nullptr;
    const TransitionEntry* entry = nullptr;
};

}  // namespace morvex

#endif
