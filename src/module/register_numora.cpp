// The class numora over the expression object: constructor, precision and
// expression accessors, and the two evaluation methods.
#include <cstdint>
#include <ios>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "engine/work_stack.hpp"
#include "expression/named_value_list.hpp"
#include "module/python_text.hpp"
#include "expression/qznumora.hpp"
#include "module/registrations.hpp"

namespace py = pybind11;

namespace numora {

// The dict of an evaluation as the engine takes it: its pairs in name order,
// with texts read where the host objects keep them. It holds a reference to
// every object whose bytes it points to, as the dict may change before the
// call ends (the conversion of a later argument can run host code).
template <class V>
class hostValues {
public:
    hostValues() = default;
    hostValues(const hostValues&) = delete;
    hostValues& operator=(const hostValues&) = delete;
    ~hostValues() { clear(); }

    void clear() {
        while (!held.empty()) {
            Py_DECREF(held.back());
            held.pop();
        }
        copies.clear();
        pairs.clear();
        ordered = namedValues<V>(nullptr, nullptr);
    }

    // The bytes of a str (as UTF-8), of a bytes or of a bytearray, which is copied
    // as it can change; false for any other object, as the text conversion refuses it.
    bool text(py::handle object, std::string_view& bytes) {
        PyObject* o = object.ptr();
        if (PyByteArray_Check(o)) {
            copies.push_back(std::make_unique<std::string>(PyByteArray_AsString(o),
                                                           static_cast<std::size_t>(PyByteArray_Size(o))));
            bytes = *copies.back();
            return true;
        }
        if (!textBytes(o, bytes)) return false;
        Py_INCREF(o);
        held.emplace(o);
        return true;
    }

    void add(std::string_view name, V value) { pairs.add(name, value); }
    void finish() { ordered = pairs.inNameOrder(); }
    namedValues<V> inNameOrder() const { return ordered; }

private:
    workStack<PyObject*, 16> held;
    std::vector<std::unique_ptr<std::string>> copies;
    namedValueList<V> pairs;
    namedValues<V> ordered{nullptr, nullptr};
};

using hostTextValues = hostValues<const char*>;
using hostRealValues = hostValues<double>;

}  // namespace numora

namespace pybind11 {
namespace detail {

// Accepts and refuses exactly what the stock conversion to std::map<std::string,
// V> does, visiting the items in the same order and converting each key before
// its value, and shows the same type in signatures and errors. It works on its
// own copy of the items, which holds a reference to each: the conversion of a
// value can run Python code (__float__, __index__) that changes the dict or
// drops the dict's last reference to that very value.
template <class V, class Mapped>
struct hostValuesCaster {
    PYBIND11_TYPE_CASTER(numora::hostValues<V>, (make_caster<std::map<std::string, Mapped>>::name));

    bool load(handle src, bool convert) {
        if (!isinstance<dict>(src)) return false;
        value.clear();
        const list items = reinterpret_steal<list>(PyDict_Items(src.ptr()));
        if (!items) throw error_already_set();
        for (const handle item : items) {
            const handle key = PyTuple_GET_ITEM(item.ptr(), 0);
            const handle mapped = PyTuple_GET_ITEM(item.ptr(), 1);
            std::string_view name;
            if (!value.text(key, name)) return false;
            if constexpr (std::is_same_v<V, const char*>) {
                std::string_view text;
                if (!value.text(mapped, text)) return false;
                value.add(name, text.data());  // the host keeps a NUL after the last byte
            } else {
                make_caster<double> real;
                if (!real.load(mapped, convert)) return false;
                value.add(name, cast_op<double>(real));
            }
        }
        value.finish();
        return true;
    }
};

template <>
struct type_caster<numora::hostTextValues> : hostValuesCaster<const char*, std::string> {};
template <>
struct type_caster<numora::hostRealValues> : hostValuesCaster<double, double> {};

}  // namespace detail
}  // namespace pybind11

namespace numora {

void register_numora(py::module_& m) {
    using self = held<qznumora>;

    py::class_<qznumora> cls(m, "numora");
    cls.def("__init__",
            constructOnce<qznumora, const std::string&, std::uint32_t, char, bool>(
                [](const std::string& expression, std::uint32_t precision, char imaginaryUnit, bool caseInsensitive) {
                    return new qznumora(expression, precision, imaginaryUnit, caseInsensitive);
                }),
            py::detail::is_new_style_constructor(), py::arg("_expression"), py::arg("_precision") = 24,
            py::arg("_imaginary_unit") = "i", py::arg("_case_insensitive") = false)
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
            [](self o, const hostTextValues& values, std::streamsize digits, std::int32_t format) {
                return o->get(values.inNameOrder(), digits, format);
            },
            "Calculate the value of the parsed numora string using the passed string values of the variables.",
            py::arg("mapVariableValues") = py::dict(), py::arg("digits") = 0, py::arg("format") = 0)
        .def(
            "get_from_native_real",
            [](self o, const hostRealValues& values, std::streamsize digits, std::int32_t format) {
                return o->get_from_native_real(values.inNameOrder(), digits, format);
            },
            "Calculate the value of the parsed numora string using the passed real values of the variables.",
            py::arg("mapVariableValues") = py::dict(), py::arg("digits") = 0, py::arg("format") = 0);
    installLeanCalls(cls);
    reduceAsProtocolTwo(cls);
}

}  // namespace numora
