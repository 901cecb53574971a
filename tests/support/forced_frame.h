// A DIB frame painted with the writing forced (engine/testing/): the
// plug-in's own preparation of the bytes before the rows, then the rows as
// the forced writing paints them.
#ifndef MORVEX_TESTS_SUPPORT_FORCED_FRAME_H
#define MORVEX_TESTS_SUPPORT_FORCED_FRAME_H

#include <cstdint>

#include "engine/testing/forced_writing.h"
#include "plugin/paint_frame.h"

namespace morvex_test {

// As morvex::PaintFrame: nonzero when painted, 0 for a refused frame.
inline std::int32_t PaintFrameWith(const morvex::ForcedWriting& writing, const morvex::TransitionEntry& entry,
                                   morvex::PackedImage* canvas, const morvex::PackedImage* from,
                                   const morvex::PackedImage* to, std::uint32_t a, std::uint32_t b)
{
    morvex::FramePictures pictures;
    if (!morvex::PrepareFrame(entry, canvas, from, to, &pictures)) return 0;
    morvex::PaintTransitionWith(writing, entry, pictures, a, b);
    return 1;
}

}  // namespace morvex_test

#endif
