/*
 * Allocates picture blocks and frees them with the handle that holds them.
 */
#include "plugin/transition_handle.h"

#include <new>

namespace morvex {

PackedImage* AllocatePictureBlock(std::size_t bytes)
{
    return new (std::nothrow) PackedImage[bytes];
}

void FreePictureBlock(PackedImage* block) { delete[] block; }

TransitionHandle::~TransitionHandle()
{
    // Both fields default to null, so a partly filled handle can be destroyed.
    if (from_image != nullptr) FreePictureBlock(from_image);
    if (to_image != nullptr) FreePictureBlock(to_image);
}

}  // namespace morvex
