// The class numora over the expression object: constructor, precision and
// expression accessors, and the two evaluation methods.
#include <cstdint>
#include <ios>
#include <map>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/qznumora.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

void register_numora(py::module_& m) {
    using self = held<qznumora>;
    using stringValues = std::map<std::string, std::string>;
    using realValues = std::map<std::string, double>;

    py::class_<qznumora>(m, "numora")
        .def(py::init<const std::string&, std::uint32_t, char, bool>(), py::arg("_expression"),
             py::arg("_precision") = 24, py::arg("_imaginary_unit") = "i", py::arg("_case_insensitive") = false)
        .def("getPrecision", [](self o) { return o->getPrecision(); }, "TODO")
        .def("setPrecision", [](self o, std::uint32_t precision) { o->setPrecision(precision); }, "TODO")
        .def_property(
            "precision", [](self o) { return o->getPrecision(); },
            [](self o, std::uint32_t precision) { o->setPrecision(precision); }, "TODO")
        .def("getExpression", [](self o) { return o->getExpression(); }, "TODO")
        .def("setExpression", [](self o, const std::string& expression) { o->setExpression(expression); }, "TODO")
        .def_property(
            "expression", [](self o) { return o->getExpression(); },
            [](self o, const std::string& expression) { o->setExpression(expression); })
        .def(
            "get",
            [](self o, const stringValues& values, std::streamsize digits, std::int32_t format) {
                return o->get(values, digits, format);
            },
            "Calculate the value of the parsed numora string using the passed string values of the variables.",
            py::arg("mapVariableValues") = py::dict(), py::arg("digits") = 0, py::arg("format") = 0)
        .def(
            "get_from_native_real",
            [](self o, const realValues& values, std::streamsize digits, std::int32_t format) {
                return o->get_from_native_real(values, digits, format);
            },
            "Calculate the value of the parsed numora string using the passed real values of the variables.",
            py::arg("mapVariableValues") = py::dict(), py::arg("digits") = 0, py::arg("format") = 0);
}

}  // namespace numora
