#include "plugin/paint_frame.h"

#include "effects/fast/fast_executor.h"
#include "effects/geometries.h"
#include "effects/plain_executor.h"

namespace morvex {

std::int32_t PaintFrame(const TransitionEntry& row, PackedImage* canvas, const PackedImage* from,
                        const PackedImage* to, std::uint32_t a, std::uint32_t b, Executor executor)
{
    Geometry24 g;
    const bool from_drawable = ReadGeometry24(from, &g);
    if (row.canvas == CanvasKind::kBlank && !from_drawable) {
        // BoxIn draws through the rectangle primitives alone: it prepares
        // its canvas (here only the header bytes, since a canvas with this
        // header cannot be drawn either) and then fails through its copy.
        // The other blank-canvas transitions address the from-picture's
        // rows themselves and fail before writing anything.
        if (row.geometry == &BoxIn) PrepareBlankCanvas(canvas, from, to);
        return 0;
    }

    FastFrame fast;
    if (executor != Executor::kPlain && FastExecutorTakes(canvas, from, to, &fast)) {
        FrameDescription description;
        row.geometry({g.width, g.height, fast.to_geometry.width, a, b}, &description);
        if (executor == Executor::kFastAsLargeFrame) fast.large_frame = true;
        RunFastExecutor(row.canvas, description, fast);
        return 1;
    }

    if (row.canvas == CanvasKind::kCopy) {
        PrepareCopyCanvas(canvas, from);
        Geometry24 to_geometry;
        if (!from_drawable || !ReadGeometry24(to, &to_geometry)) return 0;
    } else {
        PrepareBlankCanvas(canvas, from, to);
    }
    if (!HasPixels(g)) return 1;
    FrameDescription description;
    row.geometry({g.width, g.height, ReadExtent(to).width, a, b}, &description);
    return RunPlainExecutor(description, canvas, from, to, g);
}

}  // namespace morvex
