// The engine's walk, shared by every front end: one frame of one transition
// from pictures whose layouts the front end has already read and checked.
// PaintPixels (engine.h) is its public face; the DLL front end calls it
// directly, with a to-picture it may not be able to draw.
#ifndef MORVEX_ENGINE_PAINT_TRANSITION_H
#define MORVEX_ENGINE_PAINT_TRANSITION_H

#include <cstdint>

#include "engine/catalogue/transition_catalogue.h"
#include "engine/geometries/frame_description.h"
#include "engine/pictures/picture_layout.h"

namespace morvex {

// The pictures of one frame, all in one pixel format. The canvas has the
// from-picture's width and height (its own stride and storage order). A
// to-picture with null rows cannot be drawn: a blank canvas then keeps white
// where it would show (a copy canvas needs one; front ends refuse the frame
// before). Its width still counts for the geometry.
struct FramePictures {
    TargetPicture canvas;
    SourcePicture from;
    SourcePicture to;
};

// Paints frame a of b (0 <= a < b <= entry.max_frames) onto the canvas's
// rows: every pixel, and for a 3-byte canvas the row padding the frame
// carries (pictures/row_padding.h). The geometry is called once; the fast
// executor paints when it takes the pictures, with the writers chosen for
// this processor (executors/fast/writer_table.h) and stored by the fixed
// rule (executors/fast/write_rule.h), else the plain executor. Both run in
// the exact arithmetic (floating_point_environment.h), which the caller gets
// back as it had it. A picture without pixels leaves the canvas as it was.
void PaintTransition(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a, std::uint32_t b);

// The entry's description of frame a of b of these pictures: its canvas
// kind, then what its geometry fills, checked against the description's
// contract where MORVEX_CHECK_GEOMETRIES is on (geometries/
// description_check.h). The caller holds the exact arithmetic open, as
// PaintTransition does.
FrameDescription DescribeFrame(const TransitionEntry& entry, const FramePictures& pictures, std::uint32_t a,
                               std::uint32_t b);

}  // namespace morvex

#endif
