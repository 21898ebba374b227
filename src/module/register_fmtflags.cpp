// The enumeration fmtflags: the host-visible stream flag values, also exported
// as module attributes. No arithmetic: callers add the integer values.
#include <pybind11/pybind11.h>

#include "expression/format_flags.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace pybind11 {
namespace detail {

// Every bound function of the enumeration (__int__, __index__, value, the
// pickle state) reads the value through this caster. An object made by
// fmtflags.__new__ alone holds no value yet: it is refused with TypeError
// rather than read from storage that was never written.
template <>
struct type_caster<numora::hostFormat::fmtflags> : type_caster_base<numora::hostFormat::fmtflags> {
    using held = numora::held<numora::hostFormat::fmtflags>;

    bool load(handle src, bool convert) {
        make_caster<held> initialised;
        if (!initialised.load(src, convert)) return false;
        value = static_cast<held&>(initialised).object;
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11

namespace numora {

void register_fmtflags(py::module_& m) {
    using namespace hostFormat;
    py::enum_<fmtflags> flags(m, "fmtflags");
    flags.value("boolalpha", boolalpha)
        .value("dec", dec)
        .value("fixed", fixed)
        .value("hex", hex)
        .value("internal", internal)
        .value("left", left)
        .value("oct", oct)
        .value("right", right)
        .value("scientific", scientific)
        .value("showbase", showbase)
        .value("showpoint", showpoint)
        .value("showpos", showpos)
        .value("skipws", skipws)
        .value("unitbuf", unitbuf)
        .value("uppercase", uppercase)
        .value("adjustfield", adjustfield)
        .value("basefield", basefield)
        .value("floatfield", floatfield)
        .export_values();

    // pybind11 (since 2.6) shows a value as <fmtflags.dec: 512> and pickles it
    // as a bare int; here it shows as fmtflags.dec (fmtflags.??? without a
    // member) and pickles as a one-element tuple. The enumeration sets these
    // attributes on the type itself, so they are removed before being defined.
    // Its __init__ and __setstate__ are built anew too, so that the conversion
    // of an int cannot initialise the value twice (see constructOnce).
    for (const char* name : {"__init__", "__repr__", "__getstate__", "__setstate__"}) py::delattr(flags, name);
    flags.def("__init__", constructOnce<fmtflags, int>([](int value) { return new fmtflags(static_cast<fmtflags>(value)); }),
              py::detail::is_new_style_constructor(), py::arg("value"))
        .def("__repr__", [](const py::object& value) { return py::str(value); })
        .def("__getstate__", [](fmtflags value) { return py::make_tuple(static_cast<int>(value)); })
        .def("__setstate__", constructOnce<fmtflags, const py::tuple&>([](const py::tuple& state) {
                 return new fmtflags(static_cast<fmtflags>(state[0].cast<int>()));
             }),
             py::detail::is_new_style_constructor());
    reduceAsProtocolTwo(flags);
}

}  // namespace numora
