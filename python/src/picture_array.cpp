/*
 * Turns Python arguments into checked picture descriptions and answers questions about their
 * memory. Pictures, output frames, new arrays and copies all pass through Describe, which fixes
 * the element type, shape and size limits and records NumPy's signed steps. The later methods rely
 * on those checks and work from the recorded steps alone. Each description holds a reference to
 * its array, which keeps the data pointer valid.
 */
#include "python/src/picture_array.h"

#include <cstdint>
#include <limits>
#include <string>

#include "python/src/argument_errors.h"

namespace morvex::python {

namespace {

// Layout narrows both sides to int32, so Describe refuses anything larger first.
constexpr std::int64_t kLargestSide = std::numeric_limits<std::int32_t>::max();

// The kind matters as well as the size: bool and int8 items are one byte too.
bool BytePixels(const py::array& array) { return array.dtype().kind() == 'u' && array.itemsize() == 1; }

PictureArray Describe(py::array array, const char* name)
{
    if (!BytePixels(array))
        throw py::type_error(std::string(name) + ": expected uint8 pixels, got dtype " +
                             py::str(array.dtype()).cast<std::string>());
    if (array.ndim() != 3 || (array.shape(2) != 3 && array.shape(2) != 4))
        throw py::value_error(std::string(name) + ": expected an H x W x 3 or H x W x 4 array, got shape " +
                              py::str(array.attr("shape")).cast<std::string>());
    PictureArray p;
    p.array = array;
    p.height = array.shape(0);
    p.width = array.shape(1);
    p.channels = array.shape(2);
    // ShapeText reads p.array, so this check has to follow its assignment.
    if (p.height > kLargestSide || p.width > kLargestSide)
        throw py::value_error(std::string(name) + ": sides up to 2147483647 pixels, got shape " + p.ShapeText());
    p.row_step = array.strides(0);
    p.pixel_step = array.strides(1);
    p.channel_step = array.strides(2);
    // With negative steps this is not the lowest address of the array; ExtentOf and
    // FirstStoredRowOffset allow for that.
    p.data = static_cast<const std::uint8_t*>(array.data());
    return p;
}

bool NumberArray(const py::array& array)
{
    // asarray wraps None or a str in an array of kind 'O' or 'U', which fails here and gets the
    // NotAPicture message.
    const char kind = array.dtype().kind();
    return kind == 'u' || kind == 'i' || kind == 'f' || kind == 'b';
}

// A greyscale or palette picture (H x W), or one with 1 or 2 channels:
// what Pillow's "L", "P" and "LA" modes and OpenCV's greyscale reads give.
bool OneOrTwoChannels(const py::array& array)
{
    return array.ndim() == 2 || (array.ndim() == 3 && (array.shape(2) == 1 || array.shape(2) == 2));
}

// The error for an argument that is no array of numbers: None is what
// cv2.imread gives for a file it cannot read, and a str is most often a
// file name.
std::string NotAPicture(py::handle object, const char* name)
{
    std::string text = std::string(name) + ": expected a picture, an H x W x 3 or H x W x 4 array of uint8, got " +
                       (object.is_none() ? std::string("None") : TypeName(object));
    if (object.is_none()) text += " (cv2.imread gives None for a file it cannot read)";
    if (PyUnicode_Check(object.ptr())) text += "; read the file into an array first";
    return text;
}

// The bytes an array's elements span, [low, high); empty for an empty array.
struct MemoryExtent {
    std::intptr_t low = 0, high = 0;
};
MemoryExtent ExtentOf(const PictureArray& p)
{
    // A count of 0 would give a span of -1 step below.
    if (p.Empty()) return {};
    MemoryExtent e;
    e.low = reinterpret_cast<std::intptr_t>(p.data);
    e.high = e.low + 1;
    const std::int64_t counts[] = {p.height, p.width, p.channels};
    const std::int64_t steps[] = {p.row_step, p.pixel_step, p.channel_step};
    for (int i = 0; i < 3; ++i) {
        // A negative step extends the range downwards, a positive one upwards. For 2 x 4 x 3 with
        // steps -12, 3, 1 the spans are -12, 9 and 2: from data - 12 to data + 12, the 24 bytes of
        // the picture.
        const auto span = static_cast<std::intptr_t>((counts[i] - 1) * steps[i]);
        (span < 0 ? e.low : e.high) += span;
    }
    return e;
}

}  // namespace

bool PictureArray::EngineAddressable() const
{
    const std::int64_t row_bytes = width * channels;
    // A step along a side of length 1 is never taken, so its value is ignored. At 1920 x 3 bytes a
    // row, a vertical flip (row step -5760) passes; a horizontal flip (pixel step -3) and a
    // broadcast row step of 0 do not.
    return channel_step == 1 && (width == 1 || pixel_step == channels) &&
           (height == 1 || row_step >= row_bytes || -row_step >= row_bytes);
}

PictureLayout PictureArray::Layout(PixelFormat format) const
{
    PictureLayout layout;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);
    // A single row's step may be any number, so its packed length stands in. Otherwise the sign
    // moves into top_down and the stride stays positive.
    layout.stride = height == 1 ? width * channels : (row_step < 0 ? -row_step : row_step);
    layout.top_down = TopRowFirst();
    layout.format = format;
    return layout;
}

std::ptrdiff_t PictureArray::FirstStoredRowOffset() const
{
    // For rows running upwards the last row is stored first: 4 rows at step -12 give -36.
    return TopRowFirst() ? 0 : static_cast<std::ptrdiff_t>((height - 1) * row_step);
}

std::string PictureArray::ShapeText() const { return py::str(array.attr("shape")).cast<std::string>(); }

bool PictureArray::SharesMemoryWith(const PictureArray& other) const
{
    const MemoryExtent a = ExtentOf(*this), b = ExtentOf(other);
    // Whole ranges are compared, so interleaved views of one buffer count as sharing, while ranges
    // that merely touch do not.
    return a.low < a.high && b.low < b.high && a.low < b.high && b.low < a.high;
}

PictureArray ReadPicture(py::handle object, const char* name)
{
    py::array array;
    if (py::isinstance<py::array>(object)) {
        array = py::reinterpret_borrow<py::array>(object);
    } else {
        try {
            // asarray may return a view of the object's own memory, so the result is not
            // necessarily a private copy.
            array = py::reinterpret_borrow<py::array>(py::module_::import("numpy").attr("asarray")(object));
        } catch (const py::error_already_set&) {
            throw py::type_error(NotAPicture(object, name));
        }
        if (!NumberArray(array)) throw py::type_error(NotAPicture(object, name));
    }
    // The type is checked before the shape, so a float greyscale picture is told about its dtype
    // first.
    if (NumberArray(array) && !BytePixels(array))
        throw py::type_error(std::string(name) + ": expected uint8 pixels, got dtype " +
                             py::str(array.dtype()).cast<std::string>() +
                             "; convert the picture to 8 bits a channel first");
    if (OneOrTwoChannels(array))
        throw py::value_error(std::string(name) + ": expected an H x W x 3 or H x W x 4 array, got shape " +
                              py::str(array.attr("shape")).cast<std::string>() +
                              "; convert a greyscale, palette or grey-and-alpha picture to RGB first");
    return Describe(array, name);
}

PictureArray ReadFrameArray(py::handle object, const PictureArray& like)
{
    // Nothing is converted here: asarray could make a new array, and the frame would then miss the
    // caller's object.
    if (!py::isinstance<py::array>(object))
        throw py::type_error("out: expected a numpy.ndarray, got " + TypeName(object));
    PictureArray out = Describe(py::reinterpret_borrow<py::array>(object), "out");
    if (!out.SameShape(like))
        throw py::value_error("out: expected the pictures' shape " + like.ShapeText() + ", got " +
                              out.ShapeText());
    if (!out.array.writeable()) throw py::value_error("out: the array is read-only");
    return out;
}

void RequireSeparate(const PictureArray& out, const PictureArray& picture, const char* name)
{
    if (out.SharesMemoryWith(picture))
        throw py::value_error(std::string("out: shares memory with ") + name + "; paint into an array of its own");
}

PictureArray NewFrameArray(const PictureArray& like)
{
    // The memory is uninitialised, so it holds no meaningful pixels until a frame is painted.
    return Describe(py::array_t<std::uint8_t>({like.height, like.width, like.channels}), "out");
}

PictureArray PackedCopy(const PictureArray& picture)
{
    // NumPy's copy walks any strides and writes C order, so the result is always
    // EngineAddressable.
    return Describe(py::reinterpret_borrow<py::array>(picture.array.attr("copy")("C")), "copy");
}

}  // namespace morvex::python
