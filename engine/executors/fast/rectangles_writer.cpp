// Rectangle copies laid over the canvas in order: the whole row of the
// canvas's background picture (from for a copy canvas, to for a blank one),
// then each copy, clipped as the rectangle copy clips it
// (pictures/copy_clip.h), band by band of rows that the copies cut alike.
// The white of a blank canvas is never seen here: the to-picture covers
// every pixel.
#include <algorithm>

#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/row_plan.h"
#include "engine/executors/fast/row_stores.h"
#include "engine/pictures/copy_clip.h"

namespace morvex {

template <class Stores>
void WriteRectangles(const FastFrame& f, const FrameDescription& d)
{
    const RectCopy* copies = d.copies;
    const int count = d.copy_count;
    const std::int64_t width = f.canvas.layout.width, height = f.canvas.layout.height;

    // The clipped copies, in canvas rows y0 .. y1 - 1.
    struct Clipped {
        Span span;
        std::int64_t y0, y1;
    };
    constexpr int kMax = FrameDescription::kMaxCopies;
    Clipped clipped[kMax];
    int used = 0;
    // Row bounds where the set of copies covering a row changes.
    std::int64_t cuts[2 * kMax + 2] = {0, height};
    int cut_count = 2;
    for (int i = 0; i < count && i < kMax; ++i) {
        const RectCopy& c = copies[i];
        // Source and destination both have the canvas's size here.
        ClippedCopy k;
        if (!ClipCopy(c.dx, c.dy, c.w, c.h, c.sx, c.sy, width, height, width, height, &k)) continue;
        clipped[used++] = {{c.picture, k.dx, k.dx + k.w, k.sx - k.dx, k.sy - k.dy}, k.dy, k.dy + k.h};
        cuts[cut_count++] = k.dy;
        cuts[cut_count++] = k.dy + k.h;
    }
    std::sort(cuts, cuts + cut_count);
    cut_count = static_cast<int>(std::unique(cuts, cuts + cut_count) - cuts);
    const WhichPicture background = d.Background();
    for (int i = 0; i + 1 < cut_count; ++i) {
        const std::int64_t y0 = cuts[i], y1 = cuts[i + 1];
        if (y1 <= y0) continue;
        RowPlan plan = WholeRow({background, 0, width, 0, 0});
        for (int k = 0; k < used; ++k)
            if (clipped[k].y0 <= y0 && y1 <= clipped[k].y1) Overlay(&plan, clipped[k].span, width);
        EmitRows<Stores>(f, plan, y0, y1, d);
    }
}

#define MORVEX_MAKE(Stores) template void WriteRectangles<Stores>(const FastFrame&, const FrameDescription&);
MORVEX_FOR_EVERY_ROW_STORES(MORVEX_MAKE)
#undef MORVEX_MAKE

}  // namespace morvex
