// Column bars: the column decisions as a byte mask, each row of the two
// pictures blended through it (mask_blend.h).
#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/mask_blend.h"
#include "engine/executors/fast/row_stores.h"
#include "engine/geometries/bar_random.h"

namespace morvex {

template <class Stores>
void WriteColumnBars(const FastFrame& f, const FrameDescription& d)
{
    // A kept column is the bars' picture, the others the background.
    const Bars& bars = d.bars;
    const bool kept_from = bars.picture == WhichPicture::kFrom;
    const bool background_from = d.Background() == WhichPicture::kFrom;
    BarRandom random;
    BlendRows<Stores>(f, 0, f.canvas.layout.height, f.BackgroundPadding(d),
                      [&](std::uint8_t* mask, std::int64_t x0, std::int64_t x1) {
                          for (std::int64_t x = x0; x < x1; ++x) {
                              const bool kept = random.Draw() <= bars.threshold;
                              MarkColumns(f, mask, x0, x, x + 1, kept ? kept_from : background_from);
                          }
                      });
}

#define MORVEX_MAKE(Stores) template void WriteColumnBars<Stores>(const FastFrame&, const FrameDescription&);
MORVEX_FOR_EVERY_ROW_STORES(MORVEX_MAKE)
#undef MORVEX_MAKE

}  // namespace morvex
