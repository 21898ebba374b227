// The class mp_real_1: the number library's decimal of one requested digit,
// read from text and written back with a digit count and format flags.
#include <cstdint>
#include <ios>
#include <string>

#include <boost/multiprecision/cpp_dec_float.hpp>
#include <pybind11/pybind11.h>

#include "expression/format_flags.hpp"
#include "module/registrations.hpp"
#include "decimal_text/decimal_text.hpp"

namespace py = pybind11;

namespace numora {

void register_mp_real_1(py::module_& m) {
    using mp_real_1 = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<1>>;

    py::class_<mp_real_1> cls(m, "mp_real_1");
    cls
        // c_str(): the text ends at its first NUL, as the reader sees it.
        .def(py::init([](const std::string& text) { return readDecimal<mp_real_1>(text.c_str()); }))
        .def(
            "str",
            [](held<mp_real_1> x, std::streamsize digits, std::int32_t f) {
                return formatDecimal(*x, digits, toStreamFlags(f));
            },
            "Returns the number formatted as a string, with at least precision digits, and in scientific format if "
            "scientific is true. ",
            py::arg("digits") = 0, py::arg("f") = m.attr("fmtflags").attr("dec"));
    reduceAsProtocolTwo(cls);
}

}  // namespace numora
