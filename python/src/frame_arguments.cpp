/*
 * Turns the Python arguments of a frame request into checked C++ values, throwing pybind11
 * exceptions that name the argument at fault. A wrong type becomes TypeError and a value out of
 * range or unknown becomes ValueError. The transition must be resolved first, because the frame
 * readers use its index to look up the frame limit without checking it again.
 */
#include "python/src/frame_arguments.h"

#include <limits>
#include <string>

#include "engine/catalogue/transition_list.h"
#include "python/src/argument_errors.h"

namespace morvex::python {

namespace {

// An integer argument as Python's operator.index reads it; bool, a
// subclass of int, is refused as the mistake it would be here.
long long ReadInteger(py::handle value, const char* name, const char* expected)
{
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + ": expected " + expected + ", got " + TypeName(value));
    // PyNumber_Index returns a new reference, which the steal takes over. An __index__ method can
    // still raise after the type check; the null result then passes that Python error on.
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    // An int too wide for long long is clamped to the nearest end, so the callers' range checks
    // refuse it with their own ValueError: 2**70 reads as the maximum.
    if (overflow != 0) return overflow < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return n;
}

std::string ValueText(py::handle value) { return py::repr(value).cast<std::string>(); }

std::uint32_t ReadWholeNumber(py::handle value, const char* name, long long low, long long high)
{
    const long long n = ReadInteger(value, name, "an integer");
    if (n < low || n > high)
        throw py::value_error(std::string(name) + ": expected a whole number from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", got " + ValueText(value));
    // The callers' lower bounds are 0 or 1, so no negative number reaches this cast.
    return static_cast<std::uint32_t>(n);
}

}  // namespace

int TransitionIndex(py::handle transition)
{
    if (PyUnicode_Check(transition.ptr())) {
        const std::string slug = transition.cast<std::string>();
        for (int i = 0; i < kTransitionCount; ++i)
            if (slug == kTransitionList[i].slug) return i;
        throw py::value_error("transition: no transition named " + ValueText(transition) +
                              " (morvex.transitions() lists them)");
    }
    const long long index = ReadInteger(transition, "transition", "an index (int) or a slug (str)");
    if (index < 0 || index >= kTransitionCount)
        throw py::value_error("transition: expected an index from 0 to " + std::to_string(kTransitionCount - 1) +
                              " or a slug, got " + ValueText(transition));
    return static_cast<int>(index);
}

std::uint32_t ReadFrameCount(int index, py::handle b)
{
    const long long limit = kTransitionList[index].max_frames;
    return b.is_none() ? static_cast<std::uint32_t>(limit) : ReadWholeNumber(b, "b", 1, limit);
}

FrameNumbers ReadFrameNumbers(int index, py::handle a, py::handle b)
{
    if (b.is_none()) throw py::type_error("b: expected an integer, got NoneType");
    FrameNumbers f;
    // b is read first because it bounds a. It is at least 1, so b - 1 cannot wrap: with b = 1 only
    // a = 0 passes.
    f.b = ReadFrameCount(index, b);
    f.a = ReadWholeNumber(a, "a", 0, f.b - 1);
    return f;
}

ChannelOrder ReadChannelOrder(py::handle order, std::int64_t channels)
{
    static constexpr ChannelOrder kThree[] = {{"RGB", PixelFormat::kBgr24}, {"BGR", PixelFormat::kBgr24}};
    static constexpr ChannelOrder kFour[] = {{"RGBA", PixelFormat::kRgba32}, {"BGRA", PixelFormat::kBgra32}};
    // Every count but 3 selects the four-channel table, so the caller must have limited channels
    // to 3 or 4. The first row of each table is the default for None.
    const ChannelOrder* orders = channels == 3 ? kThree : kFour;
    if (order.is_none()) return orders[0];
    if (!PyUnicode_Check(order.ptr()))
        throw py::type_error("channels: expected a str such as 'RGB', got " + TypeName(order));
    const std::string name = order.cast<std::string>();
    for (int i = 0; i < 2; ++i)
        if (name == orders[i].name) return orders[i];
    throw py::value_error("channels: expected '" + std::string(orders[0].name) + "' or '" + orders[1].name + "' for " +
                          std::to_string(channels) + "-channel pictures, got " + ValueText(order));
}

}  // namespace morvex::python
