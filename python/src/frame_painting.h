// One frame painted into a NumPy array: the engine's one entry called on
// the arrays as they lie, with the GIL released; an array the engine cannot
// address is copied (a picture) or painted through a scratch frame (out).
#ifndef MORVEX_PYTHON_SRC_FRAME_PAINTING_H
#define MORVEX_PYTHON_SRC_FRAME_PAINTING_H

#include <pybind11/numpy.h>

#include "python/src/frame_arguments.h"
#include "python/src/picture_array.h"

namespace morvex::python {

// The two pictures of a frame, of one shape, and their channel order.
struct FramePictures {
    PictureArray from, to;
    ChannelOrder order;
};
FramePictures ReadFramePictures(py::handle from, py::handle to, py::handle channels);

// Frame `frame` of transition `index` into `out` (an ndarray of the
// pictures' shape, sharing no memory with either) or, for None, a new
// array; returns the frame.
py::array PaintFrame(int index, FrameNumbers frame, const FramePictures& pictures, py::handle out);

}  // namespace morvex::python

#endif
