// A lean call: a method object with a vectorcall entry of its own, standing
// in a class in front of one of pybind11's bound methods. Its entry takes the
// calls it can serve; every other call goes on, unchanged, to pybind11's
// function, which the object keeps and shows as __func__ (with its name,
// documentation and the rest). Python 3.8 and later: older interpreters have
// no vectorcall and keep pybind11's methods as they are.
#pragma once

#include <pybind11/pybind11.h>

namespace numora {

// What an entry made of a call: not taken (handed to pybind11's function as
// it came), or taken, with its result or, when null, with the Python error set.
struct leanOutcome {
    bool taken;
    PyObject* result;
};
inline constexpr leanOutcome notTaken{false, nullptr};

// The call as vectorcall gives it: self first, then the positional
// arguments, then the values of the keywords named in kwnames (may be null).
using leanEntry = leanOutcome (*)(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// True where the interpreter has vectorcall.
bool leanCallsAvailable();

// Puts a lean call with `entry` in front of pybind11's method `name` of the
// class, or leaves the method alone when it is not in the form that pybind11
// 2.13 gives it.
void installLeanCall(pybind11::handle cls, const char* name, leanEntry entry);

}  // namespace numora
