// The module's entry point, written out rather than made by PYBIND11_MODULE so
// that the version check and the texts of a failed import are this module's own.
#include <exception>
#include <string>

#include <pybind11/pybind11.h>

#include "module/exception_translation.hpp"
#include "expression/interpreter_version.hpp"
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
    // The bound methods and the lean evaluation calls share one translation.
    py::register_local_exception_translator(translateException);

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
    // The definition lives as long as the process, since the module refers to
    // it, and may be filled only once: a later call (the entry point reached
    // directly rather than through the import system) gives back the module of
    // the first, or fails if the first did.
    static PyModuleDef moduleDefinition;
    static PyObject* firstModule = nullptr;  // one reference kept for the process
    static bool called = false;
    if (called) {
        if (!firstModule) PyErr_SetString(PyExc_ImportError, "numora: the first initialisation of the module failed");
        Py_XINCREF(firstModule);
        return firstModule;
    }
    called = true;
    try {
        py::detail::get_internals();
        auto m = py::module_::create_extension_module("numora", nullptr, &moduleDefinition);
        numora::pybind11_init_numora(m);
        firstModule = m.inc_ref().ptr();
        return m.ptr();
    } catch (const py::error_already_set& e) {
        PyErr_SetString(PyExc_ImportError, numora::importErrorText(e).c_str());
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
    }
    return nullptr;
}
