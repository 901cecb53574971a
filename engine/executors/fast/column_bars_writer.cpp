// Column bars: the column decisions as a byte mask, each row of the two
// pictures blended through it (mask_blend.h).
#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/mask_blend.h"
#include "engine/geometries/bar_random.h"

namespace morvex {

void WriteColumnBars(const FastFrame& f, const FrameDescription& d)
{
    const Bars& bars = d.bars;
    // A kept column is the bars' picture, the others the background.
    const bool kept_from = bars.picture == WhichPicture::kFrom;
    const bool background_from = d.Background() == WhichPicture::kFrom;
    BarRandom random;
    BlendRows(f, 0, f.canvas.layout.height, f.BackgroundPadding(d),
              [&](std::uint8_t* mask, std::int64_t x0, std::int64_t x1) {
                  for (std::int64_t x = x0; x < x1; ++x) {
                      const bool kept = random.Draw() <= bars.threshold;
                      MarkColumns(f, mask, x0, x, x + 1, kept ? kept_from : background_from);
                  }
              });
}

}  // namespace morvex
