#include "module/exception_translation.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

#include <pybind11/pybind11.h>

namespace numora {

namespace {

// A message may carry bytes of the caller's text that are not UTF-8: they are
// shown escaped rather than turning the failure into a decoding error.
void raise(PyObject* type, const std::exception& e) {
    const char* text = e.what();
    PyObject* message = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "backslashreplace");
    if (!message) return;  // the decoder's own error (memory) stands
    PyErr_SetObject(type, message);
    Py_DECREF(message);
}

}  // namespace

// The standard exceptions each become the class that pybind11 gives them,
// except std::overflow_error, which is a RuntimeError like every class
// outside the list. pybind11's own exceptions, and anything that is no
// standard exception, go to pybind11's default translation.
void translateException(std::exception_ptr exception) noexcept {
    try {
        std::rethrow_exception(exception);
    } catch (const pybind11::error_already_set&) {
        pybind11::detail::translate_exception(exception);
    } catch (const pybind11::builtin_exception&) {
        pybind11::detail::translate_exception(exception);
    } catch (const std::bad_alloc& e) {
        raise(PyExc_MemoryError, e);
    } catch (const std::out_of_range& e) {
        raise(PyExc_IndexError, e);
    } catch (const std::domain_error& e) {
        raise(PyExc_ValueError, e);
    } catch (const std::invalid_argument& e) {
        raise(PyExc_ValueError, e);
    } catch (const std::length_error& e) {
        raise(PyExc_ValueError, e);
    } catch (const std::range_error& e) {
        raise(PyExc_ValueError, e);
    } catch (const std::exception& e) {
        raise(PyExc_RuntimeError, e);
    } catch (...) {
        pybind11::detail::translate_exception(exception);
    }
}

}  // namespace numora
