#include "module/lean_call.hpp"

#include <cstddef>

#include <structmember.h>

namespace py = pybind11;

namespace numora {

#if PY_VERSION_HEX >= 0x03080000

namespace {

#if PY_VERSION_HEX >= 0x03090000
inline PyObject* vectorcall(PyObject* callable, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
    return PyObject_Vectorcall(callable, args, nargsf, kwnames);
}
constexpr unsigned long vectorcallFlag = Py_TPFLAGS_HAVE_VECTORCALL;
#else
inline PyObject* vectorcall(PyObject* callable, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
    return _PyObject_Vectorcall(callable, args, nargsf, kwnames);
}
constexpr unsigned long vectorcallFlag = _Py_TPFLAGS_HAVE_VECTORCALL;
#endif

// The object in the class: its vectorcall entry, the entry of the calls it
// serves and pybind11's function, which it owns.
struct leanCall {
    PyObject_HEAD
    vectorcallfunc vectorcallEntry;
    leanEntry serve;
    PyObject* original;
};

PyObject* callLean(PyObject* callable, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
    const leanCall* method = reinterpret_cast<leanCall*>(callable);
    const leanOutcome outcome = method->serve(args, PyVectorcall_NARGS(nargsf), kwnames);
    if (outcome.taken) return outcome.result;
    return vectorcall(method->original, args, nargsf, kwnames);
}

void deallocLean(PyObject* self) {
    Py_XDECREF(reinterpret_cast<leanCall*>(self)->original);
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
    return PyObject_GetAttr(reinterpret_cast<leanCall*>(self)->original, name);
}

PyObject* docOfLean(PyObject* self, void* /*closure*/) {
    return PyObject_GetAttrString(reinterpret_cast<leanCall*>(self)->original, "__doc__");
}

PyObject* reprLean(PyObject* self) {
    PyObject* original = reinterpret_cast<leanCall*>(self)->original;
    py::object name = py::reinterpret_steal<py::object>(PyObject_GetAttrString(original, "__name__"));
    if (!name) return nullptr;
    return PyUnicode_FromFormat("<%s %S at %p>", Py_TYPE(self)->tp_name, name.ptr(), self);
}

PyMemberDef leanMembers[] = {
    {const_cast<char*>("__func__"), T_OBJECT, offsetof(leanCall, original), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyGetSetDef leanGetSets[] = {
    {const_cast<char*>("__doc__"), docOfLean, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Not a module attribute; readied when the first lean call is installed.
PyTypeObject leanCallType = {PyVarObject_HEAD_INIT(nullptr, 0)};

void readyLeanCallType() {
    PyTypeObject& t = leanCallType;
    if (t.tp_flags & Py_TPFLAGS_READY) return;
    t.tp_name = "numora.lean_call";
    t.tp_basicsize = sizeof(leanCall);
    t.tp_dealloc = deallocLean;
    t.tp_vectorcall_offset = offsetof(leanCall, vectorcallEntry);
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

}  // namespace

bool leanCallsAvailable() { return true; }

void installLeanCall(py::handle cls, const char* name, leanEntry entry) {
    PyObject* wrapper = PyDict_GetItemString(reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_dict, name);
    if (!wrapper || !PyInstanceMethod_Check(wrapper)) return;
    PyObject* original = PyInstanceMethod_GET_FUNCTION(wrapper);
    if (!PyCFunction_Check(original)) return;

    readyLeanCallType();
    leanCall* method = PyObject_New(leanCall, &leanCallType);
    if (!method) throw py::error_already_set();
    method->vectorcallEntry = &callLean;
    method->serve = entry;
    Py_INCREF(original);  // for as long as the method can be called
    method->original = original;
    py::setattr(cls, name, py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(method)));
}

#else

bool leanCallsAvailable() { return false; }

void installLeanCall(py::handle, const char*, leanEntry) {}

#endif

}  // namespace numora
