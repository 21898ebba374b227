// The bytes of a host text object, read where the object keeps them.
#pragma once

#include <cstddef>
#include <string_view>

#include <Python.h>

namespace numora {

// The bytes of a str (as UTF-8) or of a bytes object; the object keeps a NUL
// after them and owns them for as long as it lives. False for any other object
// and for a str that has no UTF-8 form.
inline bool textBytes(PyObject* o, std::string_view& bytes) {
    if (PyUnicode_Check(o)) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
        if (!utf8) {
            PyErr_Clear();
            return false;
        }
        bytes = {utf8, static_cast<std::size_t>(size)};
        return true;
    }
    if (PyBytes_Check(o)) {
        bytes = {PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))};
        return true;
    }
    return false;
}

}  // namespace numora
