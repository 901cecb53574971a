// The tool's own transitions, painted by the tool and never sent to the
// plug-in: a per-pixel dissolve ("crossfade") and a fade through black
// ("fade-black"); and the fades from and to the background at the
// video's two ends. Integer arithmetic, rounded to nearest, so every
// frame is the same on every machine.
#ifndef MORVEX_RENDER_TOOL_FADES_H
#define MORVEX_RENDER_TOOL_FADES_H

#include <cstdint>
#include <string>

#include "tools/render/input/packed_picture.h"
#include "tools/render/common/rgb.h"

namespace morvex::render {

enum class ToolFade { kCrossfade, kFadeBlack };

struct ToolFadeInfo {
    ToolFade fade;
    const char* slug;         // how it is named on the command line
    const char* description;  // one line, for --list
};

// The tool's fades, in the order --list prints them.
const ToolFadeInfo* ToolFades(std::size_t& count);

// The fade named `name` (case-insensitive slug), or null.
const ToolFadeInfo* FindToolFade(const std::string& name);

// How far a mix has gone: `num` parts in `den` (0 <= num <= den, den > 0).
struct MixLevel {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

// Output frame k (0 ... n-1) of an n-frame fade has gone (k + 1) / (n + 1)
// of the way, so that, as with the plug-in's frames, none of its frames is
// the untouched from- or to-picture: the holds show those.
MixLevel FadeProgress(std::int64_t k, std::int64_t n);

// `out` = `from` and `to` mixed at `progress`: the dissolve weighs `to` by
// the progress; through black, the first half darkens `from` to black and
// the second brightens `to` from it. All three pictures have one size;
// their storage orders may differ.
void PaintToolFade(ToolFade fade, const PackedPicture& from, const PackedPicture& to, MixLevel progress,
                   PackedPicture& out);

// `picture` mixed in place with `background`, the picture weighing `level`:
// the fades at the video's ends.
void MixWithColour(PackedPicture& picture, Rgb background, MixLevel level);

}  // namespace morvex::render

#endif
