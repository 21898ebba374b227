// One translation of C++ exceptions into Python errors, for the bound methods
// (through pybind11) and for the lean evaluation calls alike, so that a failure
// reaches Python with the same class and message whichever path it took.
#pragma once

#include <exception>

namespace numora {

// Sets the Python error for the exception: pybind11's own exceptions as
// pybind11 raises them, the standard ones by the module's table, anything else
// as RuntimeError "Caught an unknown exception!". Call with the GIL held.
void translateException(std::exception_ptr exception) noexcept;

}  // namespace numora
