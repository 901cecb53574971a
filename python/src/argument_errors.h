// How an argument is named in the errors of the module: the name of its
// type, as Python prints it.
#ifndef MORVEX_PYTHON_SRC_ARGUMENT_ERRORS_H
#define MORVEX_PYTHON_SRC_ARGUMENT_ERRORS_H

#include <pybind11/pybind11.h>

#include <string>

namespace morvex::python {

inline std::string TypeName(pybind11::handle object) { return Py_TYPE(object.ptr())->tp_name; }

}  // namespace morvex::python

#endif
