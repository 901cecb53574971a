/*
 * Holds two packed pictures and paints frames from them, singly or in sequence. The constructor
 * checks and copies; both painting methods then hand the same const pictures to the free
 * PaintFrame, while an iterator adds only a counter and a reference to its pair.
 */
#include "python/src/pair.h"

namespace morvex::python {

Pair::Pair(py::handle from, py::handle to, py::handle channels) : pictures_(ReadFramePictures(from, to, channels))
{
    // Even a packed array is copied, since the caller could still write to it.
    pictures_.from = PackedCopy(pictures_.from);
    pictures_.to = PackedCopy(pictures_.to);
}

py::array Pair::Paint(py::handle transition, py::handle a, py::handle b, py::handle out) const
{
    const int index = TransitionIndex(transition);
    return python::PaintFrame(index, ReadFrameNumbers(index, a, b), pictures_, out);
}

py::array Pair::PaintFrame(int index, FrameNumbers frame) const
{
    return python::PaintFrame(index, frame, pictures_, py::none());
}

py::tuple Pair::Shape() const
{
    return py::make_tuple(pictures_.from.height, pictures_.from.width, pictures_.from.channels);
}

// Members initialise in declaration order: owner_ before the pointer into it, index_ before the
// count checked against it.
FrameIterator::FrameIterator(py::object pair, py::handle transition, py::handle b)
    : owner_(std::move(pair)), pair_(owner_.cast<const Pair*>()), index_(TransitionIndex(transition)),
      b_(ReadFrameCount(index_, b))
{
}

py::array FrameIterator::Next()
{
    if (a_ == b_) throw py::stop_iteration();
    // The frame is claimed before painting releases the GIL, so threads
    // sharing the iterator get every frame once.
    const std::uint32_t a = a_++;
    return pair_->PaintFrame(index_, FrameNumbers{a, b_});
}

}  // namespace morvex::python
