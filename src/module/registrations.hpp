// The registration steps of the host module, one file each, and the guard that
// keeps bound methods away from host objects with no C++ object behind them.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include <pybind11/pybind11.h>

namespace numora {

void register_fmtflags(pybind11::module_& m);
void register_numora(pybind11::module_& m);
void register_mp_real_1(pybind11::module_& m);

// Puts a lean call in front of the bound get and get_from_native_real of the
// class numora; a call whose arguments it does not take goes on to the bound
// method before anything is evaluated.
void installLeanCalls(pybind11::handle numoraClass);

// Makes every pickle protocol reduce an object of the class as protocol 2
// does: through its __getstate__ and __setstate__, or else refused.
void reduceAsProtocolTwo(pybind11::handle cls);

// Fills the module: documentation, fmtflags, numora, mp_real_1, __version__.
void pybind11_init_numora(pybind11::module_& m);

// The body of an __init__ (or __setstate__) that builds its object once.
// pybind11 looks whether the object is initialised before it converts the
// arguments, and a conversion can run Python code (an __index__, say) that
// initialises this very object through a call of __init__ of its own; so can
// `make`, which gives the new T. An object found initialised after either is
// left as it is, as any repeated __init__ leaves it. Register the body with
// pybind11::detail::is_new_style_constructor.
template <class T, class... Args, class Make>
auto constructOnce(Make make) {
    return [make](pybind11::detail::value_and_holder& self, Args... args) {
        const auto initialised = [&self] { return self.instance_registered() || self.holder_constructed(); };
        if (initialised()) return;
        std::unique_ptr<T> made(make(std::forward<Args>(args)...));
        if (initialised()) return;
        self.value_ptr() = made.release();
    };
}

// The self parameter of a bound method. pybind11 hands a method a null pointer
// for None and raw never-constructed storage for an object whose __init__ did
// not run (numora.__new__(numora)); this refuses both with TypeError instead.
template <class T>
struct held {
    T* object = nullptr;
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
};

}  // namespace numora

namespace pybind11 {
namespace detail {

template <class T>
struct type_caster<numora::held<T>> {
    PYBIND11_TYPE_CASTER(numora::held<T>, make_caster<T>::name);

    bool load(handle src, bool /*convert*/) {
        if (!isinstance<T>(src)) return false;
        auto v_h = reinterpret_cast<instance*>(src.ptr())->get_value_and_holder(get_type_info(typeid(T)));
        if (!v_h.holder_constructed())
            throw type_error(std::string(Py_TYPE(src.ptr())->tp_name) + " object is not initialised");
        value.object = v_h.template value_ptr<T>();
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11
