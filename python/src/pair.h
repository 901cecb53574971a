// Two pictures read once, for many frames: both are copied when the pair is
// made, so painting reads nothing of the caller's and the caller may reuse
// its arrays. A pair never changes; threads may paint from one at once.
#ifndef MORVEX_PYTHON_SRC_PAIR_H
#define MORVEX_PYTHON_SRC_PAIR_H

#include <pybind11/numpy.h>

#include <cstdint>

#include "python/src/frame_arguments.h"
#include "python/src/frame_painting.h"

namespace morvex::python {

class Pair {
public:
    Pair(py::handle from, py::handle to, py::handle channels);

    py::array Paint(py::handle transition, py::handle a, py::handle b, py::handle out) const;
    py::array PaintFrame(int index, FrameNumbers frame) const;
    py::tuple Shape() const;
    const char* Channels() const { return pictures_.order.name; }

private:
    FramePictures pictures_;  // packed copies, the top row first
};

// Every frame of one transition from a pair, a = 0, 1, ..., b - 1, each a
// new array; the arguments are checked when it is made.
class FrameIterator {
public:
    FrameIterator(py::object pair, py::handle transition, py::handle b);

    py::array Next();
    std::uint32_t Remaining() const { return b_ - a_; }

private:
    py::object owner_;  // the Pair, kept alive while frames are painted from it
    const Pair* pair_;
    int index_;
    std::uint32_t a_ = 0, b_;
};

}  // namespace morvex::python

#endif
