// The value routines of the expression language: one per operator symbol and
// one per function name. Only "/" checks an operand; everything else returns
// what the number library makes of its operands, NaN and infinities included,
// except that a NaN operand of "+", "-" and "^" gives NaN where the library
// would lose it.
#pragma once

#include <limits>
#include <stdexcept>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "tables/level_statics.hpp"

namespace numora {

// NaN differs from zero; zeros of either sign equal it.
template <class T>
bool equalsZero(const T& x) {
    return !boost::multiprecision::isnan(x) && x == levelStatics<T>::zero;
}

template <class T>
T truthValue(bool holds) {
    return holds ? levelStatics<T>::one : levelStatics<T>::zero;
}

template <class T>
bool eitherIsNan(const T& first, const T& second) {
    return boost::multiprecision::isnan(first) || boost::multiprecision::isnan(second);
}

template <class T> T valueOr(T first, T second) {
    if (!equalsZero(first)) return levelStatics<T>::one;
    return truthValue<T>(!equalsZero(second));
}
template <class T> T valueAnd(T first, T second) {
    if (equalsZero(first)) return levelStatics<T>::zero;
    return truthValue<T>(!equalsZero(second));
}
template <class T> T valueEqual(T first, T second) {
    return truthValue<T>(!eitherIsNan(first, second) && first == second);
}
template <class T> T valueGreater(T first, T second) {
    return truthValue<T>(!eitherIsNan(first, second) && first > second);
}
template <class T> T valueLess(T first, T second) {
    return truthValue<T>(!eitherIsNan(first, second) && first < second);
}
// The library's sum and difference lose a NaN second operand when the first is
// infinite, and its power loses one when the base is negative infinity.
template <class T>
T notANumber() {
    return std::numeric_limits<T>::quiet_NaN();
}

template <class T> T valuePlus(T first, T second) {
    if (eitherIsNan(first, second)) return notANumber<T>();
    return first + second;
}
template <class T> T valueMinus(T first, T second) {
    if (eitherIsNan(first, second)) return notANumber<T>();
    return first - second;
}
template <class T> T valueDivide(T first, T second) {
    if (equalsZero(second)) throw std::invalid_argument("Division by zero during the '/' operation");
    return first / second;
}
template <class T> T valueMultiply(T first, T second) { return first * second; }
// Kept from C: any base to the power zero and one to any power give 1, NaN included.
template <class T> T valuePower(T first, T second) {
    if (eitherIsNan(first, second) && !equalsZero(second) && !(first == levelStatics<T>::one))
        return notANumber<T>();
    return boost::multiprecision::pow(first, second);
}

template <class T> T valueSin(T x) { return boost::multiprecision::sin(x); }
template <class T> T valueAsin(T x) { return boost::multiprecision::asin(x); }
template <class T> T valueCos(T x) { return boost::multiprecision::cos(x); }
template <class T> T valueAcos(T x) { return boost::multiprecision::acos(x); }
template <class T> T valueTan(T x) { return boost::multiprecision::tan(x); }
template <class T> T valueAtan(T x) { return boost::multiprecision::atan(x); }
template <class T> T valueLog(T x) { return boost::multiprecision::log(x); }
template <class T> T valueSqrt(T x) { return boost::multiprecision::sqrt(x); }
template <class T> T valueExp(T x) { return boost::multiprecision::exp(x); }

}  // namespace numora
