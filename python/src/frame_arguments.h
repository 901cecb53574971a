// The arguments that choose a frame: the transition (an index or a slug),
// frame a of b, and the channel order of the pictures. Each is checked
// against the catalogue; a wrong one raises TypeError or ValueError naming
// the argument.
#ifndef MORVEX_PYTHON_SRC_FRAME_ARGUMENTS_H
#define MORVEX_PYTHON_SRC_FRAME_ARGUMENTS_H

#include <pybind11/pybind11.h>

#include <cstdint>

#include "engine/pictures/picture_layout.h"

namespace morvex::python {

namespace py = pybind11;

// A catalogue index from an int (or anything with __index__, such as a
// morvex.Transition) or a slug.
int TransitionIndex(py::handle transition);

// Frame a of b of the transition at `index`: 0 <= a < b <= its frame limit.
struct FrameNumbers {
    std::uint32_t a = 0, b = 0;
};
FrameNumbers ReadFrameNumbers(int index, py::handle a, py::handle b);

// The frame count b, or the transition's frame limit for None.
std::uint32_t ReadFrameCount(int index, py::handle b);

// The channel order of pictures of 3 or 4 channels: "RGB" or "BGR",
// "RGBA" or "BGRA" (None takes RGB or RGBA), and the engine's pixel format
// for it. The transitions only move pixels, so every order of the same
// size paints the same bytes; the order says which byte is alpha.
struct ChannelOrder {
    const char* name = "RGB";
    PixelFormat format = PixelFormat::kBgr24;
};
ChannelOrder ReadChannelOrder(py::handle order, std::int64_t channels);

}  // namespace morvex::python

#endif
