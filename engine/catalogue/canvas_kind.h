// How every frame of a transition starts, and what a DIB frame holds when
// its from-picture cannot be drawn: two columns of the catalogue.
#ifndef MORVEX_ENGINE_CATALOGUE_CANVAS_KIND_H
#define MORVEX_ENGINE_CATALOGUE_CANVAS_KIND_H

#include <cstdint>

namespace morvex {

// A copy of the whole from-picture, or the to-picture on white.
enum class CanvasKind : std::uint8_t { kCopy, kBlank };

// The bytes a refused DIB frame (a from-picture that cannot be drawn) leaves
// in the host's buffer: the whole from-picture copied (every copy-canvas
// transition prepares its canvas before its copies fail), the from-picture's
// header alone (a blank canvas drawn by rectangle copies alone prepares it,
// and a canvas with that header cannot be painted), or nothing at all (the
// transitions that address the from-picture's rows themselves).
enum class RefusedFrame : std::uint8_t { kCopied, kHeader, kUntouched };

}  // namespace morvex

#endif
