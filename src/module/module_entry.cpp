// The module's entry point, written out rather than made by PYBIND11_MODULE so
// that the version check and the texts of a failed import are this module's own.
#include <exception>
#include <stdexcept>
#include <string>

#include <pybind11/pybind11.h>

#include "module/interpreter_version.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

namespace {

// The text of an interpreter error as the import reports it: "TypeName: message",
// without the traceback that error_already_set::what() may append.
std::string importErrorText(const py::error_already_set& e) {
    try {
        return py::str(e.type().attr("__name__")).cast<std::string>() + ": " + py::str(e.value()).cast<std::string>();
    } catch (const std::exception&) {
        PyErr_Clear();
        return e.what();
    }
}

}  // namespace

void pybind11_init_numora(py::module_& m) {
    // pybind11 turns std::overflow_error into OverflowError; here it is a
    // RuntimeError like every standard exception outside pybind11's own table.
    py::register_local_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const std::overflow_error& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });

    m.doc() =
        "\n        Pybind11 example plugin\n        -----------------------\n\n        .. currentmodule:: numora\n\n"
        "        .. autosummary::\n           :toctree: _generate\n\n           add\n           subtract\n    ";
    register_fmtflags(m);
    register_numora(m);
    register_mp_real_1(m);
    m.attr("__version__") = "1.0.0b3";
}

}  // namespace numora

extern "C" PYBIND11_EXPORT PyObject* PyInit_numora() {
    const std::string mismatch =
        numora::interpreterVersionMismatch(Py_GetVersion(), PY_MAJOR_VERSION, PY_MINOR_VERSION);
    if (!mismatch.empty()) {
        PyErr_SetString(PyExc_ImportError, mismatch.c_str());
        return nullptr;
    }
    // Lives as long as the process: the module refers to it.
    static PyModuleDef moduleDefinition;
    try {
        py::detail::get_internals();
        auto m = py::module_::create_extension_module("numora", nullptr, &moduleDefinition);
        numora::pybind11_init_numora(m);
        return m.ptr();
    } catch (const py::error_already_set& e) {
        PyErr_SetString(PyExc_ImportError, numora::importErrorText(e).c_str());
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
    }
    return nullptr;
}
