// A lean way into `get` and `get_from_native_real` for the common call.
//
// pybind11's general dispatch (an argument tuple and dict, a search for keyword
// names, a vector of casters, a bound method object per call) costs more than a
// short evaluation. Each of the two methods becomes a small method object with
// its own vectorcall entry in front of pybind11's function: it evaluates a call
// itself only when every argument is of an exact built-in type that converts
// without running any Python code (so nothing can change while it looks), and
// it hands every other call, and every call that fails in any way, with the
// very same arguments to pybind11's function, which it keeps alive. Every
// refusal, exception and message therefore comes from the code that has always
// produced it; an evaluation only reads the object and its arguments and
// writes nothing, so running a failed one again gives the same failure.
//
// The method object stands in the class where pybind11's instancemethod stood
// and shows what that showed: pybind11's function as __func__, and its name,
// documentation, module and the rest through it.
#include <cstdint>
#include <exception>
#include <ios>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#ifdef __GLIBCXX__
#include <cxxabi.h>
#endif

#include <pybind11/pybind11.h>
#include <structmember.h>

#include "module/named_value_list.hpp"
#include "module/python_text.hpp"
#include "module/qznumora.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

// The vectorcall protocol that the lean method relies on exists from Python 3.8
// on; older interpreters keep the bound methods as they are.
#if PY_VERSION_HEX >= 0x03080000

namespace {

#if PY_VERSION_HEX >= 0x03090000
inline PyObject* vectorcall(PyObject* callable, PyObject* const* args, std::size_t nargs, PyObject* kwnames) {
    return PyObject_Vectorcall(callable, args, nargs, kwnames);
}
#else
inline PyObject* vectorcall(PyObject* callable, PyObject* const* args, std::size_t nargs, PyObject* kwnames) {
    return _PyObject_Vectorcall(callable, args, nargs, kwnames);
}
#endif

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

// The value of one evaluation, or null when the call is left to pybind11.
template <class V>
PyObject* evaluate(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // Self by position, then up to three more by position or by keyword, each once.
    if (nargs < 1 || nargs > 1 + parameterCount) return nullptr;
    PyObject* given[parameterCount] = {};
    for (Py_ssize_t i = 1; i < nargs; ++i) given[i - 1] = args[i];
    if (kwnames) {
        const Py_ssize_t keywords = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < keywords; ++k) {
            const int parameter = parameterOf(PyTuple_GET_ITEM(kwnames, k));
            if (parameter < 0 || given[parameter]) return nullptr;
            given[parameter] = args[nargs + k];
        }
    }

    // An initialised object of the class itself, as the self conversion accepts.
    const numoraClass& shared = sharedClass();
    PyObject* self = args[0];
    if (Py_TYPE(self) != shared.type) return nullptr;
    const auto holder = reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder(shared.info);
    if (!holder.holder_constructed()) return nullptr;
    const qznumora& object = *holder.template value_ptr<qznumora>();

    std::streamsize digits = 0;
    std::int32_t format = 0;
    if (given[1] && !exactInteger(given[1], digits)) return nullptr;
    if (given[2] && !exactInteger(given[2], format)) return nullptr;
    try {  // nothing may leave towards the interpreter: a failure of any kind goes to pybind11
        namedValueList<V> pairs;
        if (given[0] && !readValues(given[0], pairs)) return nullptr;
        std::string text;
        if constexpr (std::is_same_v<V, const char*>)
            text = object.get(pairs.inNameOrder(), digits, format);
        else
            text = object.get_from_native_real(pairs.inNameOrder(), digits, format);
        PyObject* result = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
        if (!result) PyErr_Clear();
        return result;
#ifdef __GLIBCXX__
    } catch (abi::__forced_unwind&) {
        throw;
#endif
    } catch (...) {
        return nullptr;
    }
}

// The object in the class: its vectorcall entry and pybind11's function, which it owns.
struct leanMethod {
    PyObject_HEAD
    vectorcallfunc entry;
    PyObject* original;
};

template <class V>
PyObject* callLean(PyObject* callable, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
    if (PyObject* result = evaluate<V>(args, PyVectorcall_NARGS(nargsf), kwnames)) return result;
    return vectorcall(reinterpret_cast<leanMethod*>(callable)->original, args, nargsf, kwnames);
}

void deallocLean(PyObject* self) {
    Py_XDECREF(reinterpret_cast<leanMethod*>(self)->original);
    PyObject_Del(self);
}

// As an instancemethod: the object itself from the class, a bound method from an instance.
PyObject* bindLean(PyObject* self, PyObject* instance, PyObject* /*owner*/) {
    if (!instance) {
        Py_INCREF(self);
        return self;
    }
    return PyMethod_New(self, instance);
}

// Attributes of its own first, then those of pybind11's function.
PyObject* getattrLean(PyObject* self, PyObject* name) {
    PyObject* own = PyObject_GenericGetAttr(self, name);
    if (own || !PyErr_ExceptionMatches(PyExc_AttributeError)) return own;
    PyErr_Clear();
    return PyObject_GetAttr(reinterpret_cast<leanMethod*>(self)->original, name);
}

PyObject* docOfLean(PyObject* self, void* /*closure*/) {
    return PyObject_GetAttrString(reinterpret_cast<leanMethod*>(self)->original, "__doc__");
}

PyObject* reprLean(PyObject* self) {
    PyObject* original = reinterpret_cast<leanMethod*>(self)->original;
    py::object name = py::reinterpret_steal<py::object>(PyObject_GetAttrString(original, "__name__"));
    if (!name) return nullptr;
    return PyUnicode_FromFormat("<%s %S at %p>", Py_TYPE(self)->tp_name, name.ptr(), self);
}

PyMemberDef leanMembers[] = {
    {const_cast<char*>("__func__"), T_OBJECT, offsetof(leanMethod, original), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyGetSetDef leanGetSets[] = {
    {const_cast<char*>("__doc__"), docOfLean, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#if PY_VERSION_HEX >= 0x03090000
constexpr unsigned long vectorcallFlag = Py_TPFLAGS_HAVE_VECTORCALL;
#else
constexpr unsigned long vectorcallFlag = _Py_TPFLAGS_HAVE_VECTORCALL;
#endif

// Not a module attribute; readied once, when the module is first imported.
PyTypeObject leanMethodType = {PyVarObject_HEAD_INIT(nullptr, 0)};

void readyLeanMethodType() {
    PyTypeObject& t = leanMethodType;
    t.tp_name = "numora.lean_method";
    t.tp_basicsize = sizeof(leanMethod);
    t.tp_dealloc = deallocLean;
    t.tp_vectorcall_offset = offsetof(leanMethod, entry);
    t.tp_repr = reprLean;
    t.tp_call = PyVectorcall_Call;
    t.tp_getattro = getattrLean;
    // Called with self first in place of a bound method, as the flag promises.
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_METHOD_DESCRIPTOR | vectorcallFlag;
    t.tp_members = leanMembers;
    t.tp_getset = leanGetSets;
    t.tp_descr_get = bindLean;
    if (PyType_Ready(&t) < 0) throw py::error_already_set();
}

// Puts a lean method in front of pybind11's method `name`, or leaves the
// method alone when it is not in the form that pybind11 2.13 gives it.
template <class V>
void install(py::handle cls, const char* name) {
    PyObject* wrapper = PyDict_GetItemString(reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_dict, name);
    if (!wrapper || !PyInstanceMethod_Check(wrapper)) return;
    PyObject* original = PyInstanceMethod_GET_FUNCTION(wrapper);
    if (!PyCFunction_Check(original)) return;

    leanMethod* method = PyObject_New(leanMethod, &leanMethodType);
    if (!method) throw py::error_already_set();
    method->entry = &callLean<V>;
    Py_INCREF(original);  // for as long as the method can be called
    method->original = original;
    py::setattr(cls, name, py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(method)));
}

}  // namespace

void installFastEvaluationCalls(py::handle cls) {
    numoraClass& shared = sharedClass();
    shared.type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    shared.info = py::detail::get_type_info(typeid(qznumora));
    if (!shared.info || shared.info->type != shared.type) return;
    for (int i = 0; i < parameterCount; ++i) {
        shared.names[i] = PyUnicode_InternFromString(parameterNames[i]);  // kept for the process
        if (!shared.names[i]) throw py::error_already_set();
    }
    readyLeanMethodType();
    install<const char*>(cls, "get");
    install<double>(cls, "get_from_native_real");
}

#else

void installFastEvaluationCalls(py::handle) {}

#endif

}  // namespace numora
