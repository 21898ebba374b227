// The lean call of `get` and `get_from_native_real` for the common call.
//
// pybind11's general dispatch (an argument tuple and dict, a search for keyword
// names, a vector of casters, a bound method object per call) costs more than a
// short evaluation. Each of the two methods becomes a lean call (see
// lean_call.hpp) whose entry reads the arguments itself when every one is of
// an exact built-in type that converts without running any Python code (so
// nothing can change while it looks). Any other call goes to pybind11's
// function before anything is evaluated, so every refusal of an argument and
// its message come from the code that has always produced them. A call that
// is taken is evaluated once, here: its failure reaches Python through the
// same translation as pybind11's, and its result text through the same
// decoding.
#include <cstdint>
#include <exception>
#include <ios>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#ifdef __GLIBCXX__
#include <cxxabi.h>
#endif

#include <pybind11/pybind11.h>

#include "module/exception_translation.hpp"
#include "module/lean_call.hpp"
#include "expression/named_value_list.hpp"
#include "module/python_text.hpp"
#include "expression/qznumora.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

namespace {

// The parameters after self, in their order.
constexpr const char* parameterNames[] = {"mapVariableValues", "digits", "format"};
constexpr int parameterCount = 3;

// What both methods share: the class of exact instances and its pybind11 record.
struct numoraClass {
    PyTypeObject* type = nullptr;
    const py::detail::type_info* info = nullptr;
    PyObject* names[parameterCount] = {};  // interned, for a comparison by pointer first
};

numoraClass& sharedClass() {
    static numoraClass shared;
    return shared;
}

int parameterOf(PyObject* name) {
    const numoraClass& shared = sharedClass();
    for (int i = 0; i < parameterCount; ++i)
        if (name == shared.names[i]) return i;
    if (!PyUnicode_CheckExact(name)) return -1;  // a subclass may compare in its own way
    for (int i = 0; i < parameterCount; ++i)
        if (PyUnicode_CompareWithASCIIString(name, parameterNames[i]) == 0) return i;
    return -1;
}

// The bytes of an exact str (as UTF-8) or of an exact bytes object; false for
// anything else and for a str that has no UTF-8 form.
bool exactText(PyObject* o, std::string_view& bytes) {
    if (!PyUnicode_CheckExact(o) && !PyBytes_CheckExact(o)) return false;
    return textBytes(o, bytes);
}

bool exactValue(PyObject* o, const char*& value) {
    std::string_view text;
    if (!exactText(o, text)) return false;
    value = text.data();
    return true;
}

// An exact float, or an exact int that a double can hold (as pybind11 converts it).
bool exactValue(PyObject* o, double& value) {
    if (PyFloat_CheckExact(o)) {
        value = PyFloat_AS_DOUBLE(o);
        return true;
    }
    if (PyLong_CheckExact(o)) {
        value = PyLong_AsDouble(o);
        if (value == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        return true;
    }
    return false;
}

// An exact int within the range of T.
template <class T>
bool exactInteger(PyObject* o, T& value) {
    static_assert(sizeof(T) <= sizeof(long long));
    if (!PyLong_CheckExact(o)) return false;
    const long long wide = PyLong_AsLongLong(o);
    if (wide == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) return false;
    value = static_cast<T>(wide);
    return true;
}

// The items of an exact dict in iteration order; no Python code runs while
// they are read, so the pointers stay valid for the whole call.
template <class V>
bool readValues(PyObject* dict, namedValueList<V>& pairs) {
    if (!PyDict_CheckExact(dict)) return false;
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* item = nullptr;
    while (PyDict_Next(dict, &position, &key, &item)) {
        std::string_view name;
        V value;
        if (!exactText(key, name) || !exactValue(item, value)) return false;
        pairs.add(name, value);
    }
    return true;
}

// The value of one evaluation, or notTaken for a call that pybind11's function
// is to make, decided before anything is evaluated.
template <class V>
leanOutcome evaluate(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // Self by position, then up to three more by position or by keyword, each once.
    if (nargs < 1 || nargs > 1 + parameterCount) return notTaken;
    PyObject* given[parameterCount] = {};
    for (Py_ssize_t i = 1; i < nargs; ++i) given[i - 1] = args[i];
    if (kwnames) {
        const Py_ssize_t keywords = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < keywords; ++k) {
            const int parameter = parameterOf(PyTuple_GET_ITEM(kwnames, k));
            if (parameter < 0 || given[parameter]) return notTaken;
            given[parameter] = args[nargs + k];
        }
    }

    // An initialised object of the class itself, as the self conversion accepts.
    const numoraClass& shared = sharedClass();
    PyObject* self = args[0];
    if (Py_TYPE(self) != shared.type) return notTaken;
    const auto holder = reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder(shared.info);
    if (!holder.holder_constructed()) return notTaken;
    const qznumora& object = *holder.template value_ptr<qznumora>();

    std::streamsize digits = 0;
    std::int32_t format = 0;
    if (given[1] && !exactInteger(given[1], digits)) return notTaken;
    if (given[2] && !exactInteger(given[2], format)) return notTaken;
    namedValueList<V> pairs;
    try {
        if (given[0] && !readValues(given[0], pairs)) return notTaken;
    } catch (const std::bad_alloc&) {
        return notTaken;  // nothing is evaluated yet: pybind11's function meets the same shortage
    }

    std::string text;
    try {
        if constexpr (std::is_same_v<V, const char*>)
            text = object.get(pairs.inNameOrder(), digits, format);
        else
            text = object.get_from_native_real(pairs.inNameOrder(), digits, format);
#ifdef __GLIBCXX__
    } catch (abi::__forced_unwind&) {
        throw;  // a thread being cancelled unwinds on, as from pybind11's functions
#endif
    } catch (...) {
        translateException(std::current_exception());
        return {true, nullptr};
    }
    // Decoded as pybind11 decodes a result, with its error where the text is no UTF-8.
    return {true, PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr)};
}

}  // namespace

void installLeanCalls(py::handle cls) {
    if (!leanCallsAvailable()) return;
    numoraClass& shared = sharedClass();
    shared.type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    shared.info = py::detail::get_type_info(typeid(qznumora));
    if (!shared.info || shared.info->type != shared.type) return;
    for (int i = 0; i < parameterCount; ++i) {
        shared.names[i] = PyUnicode_InternFromString(parameterNames[i]);  // kept for the process
        if (!shared.names[i]) throw py::error_already_set();
    }
    installLeanCall(cls, "get", evaluate<const char*>);
    installLeanCall(cls, "get_from_native_real", evaluate<double>);
}

}  // namespace numora
