// Every pickle protocol reduces the module's objects as protocol 2 does.
//
// Protocols 0 and 1 go through copyreg._reduce_ex, which calls the first base
// of the class that has a __new__ of its own: pybind11's common base type,
// which cannot make an object by itself and ends the process (Python 3.10 and
// later), or else a plain object whose pickle cannot be read back (3.7).
// Protocol 2 uses the class's own __new__ with __getstate__ and
// __setstate__, so fmtflags pickles under every protocol, and the other
// classes refuse every protocol with the interpreter's own TypeError.
#include <algorithm>

#include <pybind11/pybind11.h>

#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

void reduceAsProtocolTwo(py::handle cls) {
    py::cpp_function reduce(
        [](py::handle self, int protocol) {
            const py::handle object(reinterpret_cast<PyObject*>(&PyBaseObject_Type));
            return object.attr("__reduce_ex__")(self, std::max(protocol, 2));
        },
        py::name("__reduce_ex__"), py::is_method(cls), py::arg("protocol"));
    py::setattr(cls, "__reduce_ex__", reduce);
}

}  // namespace numora
