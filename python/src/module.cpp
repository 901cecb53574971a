// morvex._morvex: the engine's transitions over NumPy arrays. The Python
// package (python/morvex/) re-exports it and adds the catalogue's record
// type.
#include <pybind11/pybind11.h>

#include "engine/catalogue/transition_list.h"
#include "morvex/npi.h"
#include "python/src/frame_arguments.h"
#include "python/src/frame_painting.h"
#include "python/src/pair.h"

namespace py = pybind11;
using morvex::python::FrameIterator;
using morvex::python::Pair;

namespace {

// pybind11's own signature lines are turned off below, so the first line here is the only one
// help() shows: a changed keyword, default or order in m.def has to be repeated by hand. With b =
// 31 the first frame shows 1/32 of the change and the last 31/32, so neither is an untouched
// picture.
constexpr const char* kPaintDoc = R"(paint(transition, from_, to, a, b, *, out=None, channels=None) -> numpy.ndarray

Frame a of b of a transition from the picture from_ to the picture to.

transition: an index, a slug ("circle-in") or a Transition of transitions().
from_, to: H x W x 3 or H x W x 4 arrays of uint8 of one shape (any strides:
    views, negative steps and Fortran order are fine), or anything
    numpy.asarray makes one of, such as a Pillow image.
a, b: the frame, 0 <= a < b <= the transition's frame_limit. The first frame
    already shows 1/(b + 1) of the change, the last b/(b + 1); frames may be
    painted in any order.
out: an array of the pictures' shape to paint into, sharing no memory with
    them; returned. Without it a new array is returned.
channels: "RGB" or "BGR" (3 channels), "RGBA" or "BGRA" (4); by default RGB or
    RGBA. The transitions only move pixels, so the order never changes a
    byte; with 4 channels every alpha byte of the frame is 255.

Raises TypeError or ValueError naming the argument. The GIL is released while
the frame is painted.)";

// The early check holds because the call itself builds the Pair and the iterator; a Python
// generator would put the errors off until the first frame is asked for.
constexpr const char* kFramesDoc = R"(frames(transition, from_, to, b=None, *, channels=None) -> Iterator[numpy.ndarray]

Every frame, a = 0 ... b - 1, of a transition from from_ to to, each a new
array; b defaults to the transition's frame_limit. Both pictures are copied
first (as Pair does), and the arguments are checked at once.)";

constexpr const char* kPairDoc = R"(Pair(from_, to, *, channels=None)

Two pictures read once, for many frames: both are copied when the pair is made
(the same arguments as paint's), so you may reuse or change your arrays. A
pair never changes; threads may paint from one at the same time.)";

constexpr const char* kPairPaintDoc = R"(paint(transition, a, b, *, out=None) -> numpy.ndarray

Frame a of b of a transition from the pair's pictures, as morvex.paint paints it.)";

constexpr const char* kPairFramesDoc = R"(frames(transition, b=None) -> Iterator[numpy.ndarray]

Every frame, a = 0 ... b - 1, each a new array; b defaults to the transition's
frame_limit.)";

// Builds a new list on each call, so Python code may change the result without touching the static
// table. The order of the tuple's fields is what callers unpack by.
py::list Catalogue()
{
    py::list rows;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const morvex::TransitionListing& t = morvex::kTransitionList[i];
        // pybind11 decodes C strings as UTF-8, which the table's Japanese names rely on.
        // max_frames is what Python calls frame_limit.
        rows.append(py::make_tuple(i, t.slug, t.name, t.description, t.max_frames));
    }
    return rows;
}

}  // namespace

// The name given here becomes part of the init function Python looks up, so it has to match the
// name the extension is built and imported under.
PYBIND11_MODULE(_morvex, m)
{
    // Each docstring starts with the signature as Python code reads it.
    py::options options;
    // The setting lasts as long as `options` lives and affects only functions defined after it, so
    // it has to stay ahead of the first def.
    options.disable_function_signatures();
    m.doc() = "The engine of the morvex transitions over NumPy arrays; use the package morvex.";
    m.attr("__version__") = MORVEX_VERSION_STRING;
    m.def("_catalogue", &Catalogue,
          "The catalogue's rows: (index, slug, name, description, frame_limit), in index order.");

    // Arguments come in as bare handles, so pybind11 converts nothing and the readers can raise
    // errors that name the argument.
    m.def(
        "paint",
        [](py::handle transition, py::handle from, py::handle to, py::handle a, py::handle b, py::handle out,
           py::handle channels) {
            // The index is read first because the frame numbers are checked against that
            // transition.
            const int index = morvex::python::TransitionIndex(transition);
            const morvex::python::FrameNumbers frame = morvex::python::ReadFrameNumbers(index, a, b);
            // The pictures are read last, so a wrong transition or frame number is reported before
            // an object is converted to an array. The temporary FramePictures lives until
            // PaintFrame returns and keeps the arrays alive while the GIL is released.
            return morvex::python::PaintFrame(index, frame, morvex::python::ReadFramePictures(from, to, channels),
                                              out);
        },
        py::arg("transition"), py::arg("from_"), py::arg("to"), py::arg("a"), py::arg("b"), py::kw_only(),
        py::arg("out") = py::none(), py::arg("channels") = py::none(), kPaintDoc);

    // No constructor is bound, so Python gets these objects only from the two frames() functions.
    // __iter__ returns the same object: a second loop goes on where the first stopped.
    py::class_<FrameIterator>(m, "Frames", "An iterator over the frames of one transition; see frames().")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &FrameIterator::Next)
        .def("__length_hint__", &FrameIterator::Remaining);

    py::class_<Pair>(m, "Pair", kPairDoc)
        .def(py::init<py::handle, py::handle, py::handle>(), py::arg("from_"), py::arg("to"), py::kw_only(),
             py::arg("channels") = py::none())
        .def("paint", &Pair::Paint, py::arg("transition"), py::arg("a"), py::arg("b"), py::kw_only(),
             py::arg("out") = py::none(), kPairPaintDoc)
        .def(
            "frames",
            [](py::object self, py::handle transition, py::handle b) {
                // Taking self as a Python object gives the iterator a reference to the pair, so
                // Pair(x, y).frames(4) works even when nothing else holds that pair.
                return FrameIterator(std::move(self), transition, b);
            },
            py::arg("transition"), py::arg("b") = py::none(), kPairFramesDoc)
        .def_property_readonly("shape", &Pair::Shape, "The pictures' shape: (height, width, channels).")
        .def_property_readonly("channels", &Pair::Channels, "The pictures' channel order: 'RGB', 'BGRA', ...")
        .def("__repr__", [](const Pair& pair) {
            // The shape has the height first, but the text gives the width first: (1080, 1920, 3)
            // prints as 1920 x 1080.
            const py::tuple shape = pair.Shape();
            return "<morvex.Pair " + py::str(shape[1]).cast<std::string>() + " x " +
                   py::str(shape[0]).cast<std::string>() + " " + pair.Channels() + ">";
        });

    m.def(
        "frames",
        [](py::handle transition, py::handle from, py::handle to, py::handle b, py::handle channels) {
            // The Pair is moved into a Python object that only the iterator refers to. It is built
            // before the iterator's constructor reads transition and b, so a wrong picture is
            // reported ahead of a wrong index, the reverse of paint.
            return FrameIterator(py::cast(Pair(from, to, channels)), transition, b);
        },
        py::arg("transition"), py::arg("from_"), py::arg("to"), py::arg("b") = py::none(), py::kw_only(),
        py::arg("channels") = py::none(), kFramesDoc);
}
