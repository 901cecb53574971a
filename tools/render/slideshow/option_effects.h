// One rule for every option of the slideshow and every field of a
// playlist line: what the command line (with the folders and playlists it
// names) gives nothing to act on is refused, in one line naming it and
// why, before anything is read or written; a value the show is too short
// for is used cut to fit, with a one-line note saying what was used.
// Whether an option acts is decided by what the command line says, never
// by what the files hold: --background under pictures without
// transparency, --audio-loop with a song longer than the show and --fit on
// pictures of the video's proportions are taken without a word. Video
// clips are told by their names (as folders list them); the one look into
// them is --clip-audio's, refused when no clip has sound to mix or mute.
// A dry run takes every option the run it stands for takes.
#ifndef MORVEX_RENDER_OPTION_EFFECTS_H
#define MORVEX_RENDER_OPTION_EFFECTS_H

#include <vector>

#include "tools/render/input/slide_list.h"
#include "tools/render/slideshow/slideshow_options.h"
#include "tools/render/slideshow/slideshow_timing.h"

namespace morvex::render {

// Throws UsageError naming the first option that `o` and its listed
// `slides` (the pictures, before any title card) give nothing to act on,
// or RenderError naming the playlist line of such a field.
void RefuseIdleOptions(const SlideshowOptions& o, const std::vector<Slide>& slides);

// Throws UsageError, or RenderError naming the picture or playlist line,
// for what --export-mlt's project has no place for: video clips, a line's
// pan= or focus=, more than one song, --audio-start; without -o, also the
// video's own --draft and --caption-style.
void RefuseWhatAnMltProjectCannotHold(const SlideshowOptions& o, const std::vector<Slide>& slides);

// A note on standard error for each value given that the show of `timing`
// cuts to fit (unless quiet).
void NoteValuesCutToFit(const SlideshowOptions& o, const SlideshowTiming& timing);

}  // namespace morvex::render

#endif
