// A NumPy array argument read as a picture: H x W x 3 or H x W x 4 bytes,
// checked once, with its memory described as the engine reads it.
#ifndef MORVEX_PYTHON_SRC_PICTURE_ARRAY_H
#define MORVEX_PYTHON_SRC_PICTURE_ARRAY_H

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/pictures/picture_layout.h"

namespace morvex::python {

namespace py = pybind11;

struct PictureArray {
    py::array array;  // holds the memory while it is painted from or into
    std::int64_t height = 0, width = 0, channels = 0;
    std::int64_t row_step = 0, pixel_step = 0, channel_step = 0;  // bytes, as NumPy gives them (any sign)
    const std::uint8_t* data = nullptr;                           // element [0, 0, 0]

    bool Empty() const { return height == 0 || width == 0; }
    // Whether the engine reads or writes the array as it lies: its pixels
    // packed (channel bytes, then pixels, adjacent) in rows a row or more
    // apart, in either direction.
    bool EngineAddressable() const;
    // Whether the rows run downwards in memory, the top row first.
    bool TopRowFirst() const { return height == 1 || row_step > 0; }
    // The layout of an EngineAddressable() array, and where its first stored
    // row lies from element [0, 0, 0]: rows that run upwards in memory are a
    // bottom-up picture.
    PictureLayout Layout(PixelFormat format) const;
    std::ptrdiff_t FirstStoredRowOffset() const;
    // The shape as Python prints it: "(1080, 1920, 3)".
    std::string ShapeText() const;
    bool SameShape(const PictureArray& other) const
    {
        return height == other.height && width == other.width && channels == other.channels;
    }
    bool SharesMemoryWith(const PictureArray& other) const;
};

// A picture argument: an ndarray, or anything numpy.asarray turns into one
// (a Pillow image, a memoryview). TypeError or ValueError naming `name`.
PictureArray ReadPicture(py::handle object, const char* name);

// An `out` argument: a writable ndarray of the shape of `like`.
PictureArray ReadFrameArray(py::handle object, const PictureArray& like);

// ValueError unless `out` and the picture called `name` share no byte.
void RequireSeparate(const PictureArray& out, const PictureArray& picture, const char* name);

// A new C-ordered array of the shape of `like`.
PictureArray NewFrameArray(const PictureArray& like);

// A C-ordered copy of the picture: packed rows, the top row first.
PictureArray PackedCopy(const PictureArray& picture);

}  // namespace morvex::python

#endif
