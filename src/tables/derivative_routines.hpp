// Partial derivatives of the operators and functions. Each step is one library
// operation in the order written here, which fixes the last digits of a result.
// The guards compare with the level's constants by the library's equality, which
// never holds for NaN, so a NaN flows through to the arithmetic.
#pragma once

#include <stdexcept>

#include "tables/value_routines.hpp"

namespace numora {

template <class T> T leftDerivativeSqrt(T x, T) {
    const T s = boost::multiprecision::sqrt(x);
    if (s == levelStatics<T>::zero)
        throw std::invalid_argument("Division by zero during the computation of the sqrt derivative");
    const T half = levelStatics<T>::one / 2;
    return half / s;
}
template <class T> T leftDerivativeLog(T x, T) {
    if (x == levelStatics<T>::zero)
        throw std::invalid_argument(
            "Division by zero during the computation of the natural logarithm derivative");
    return levelStatics<T>::one / x;
}
template <class T> T leftDerivativeAtan(T x, T) {
    const T square = x * x;
    const T sum = square + levelStatics<T>::one;
    return levelStatics<T>::one / sum;
}
template <class T> T leftDerivativeTan(T x, T) {
    const T c = boost::multiprecision::cos(x);
    if (c == levelStatics<T>::zero)
        throw std::invalid_argument("Division by zero during the computation of the tangent derivative");
    const T square = c * c;
    return levelStatics<T>::one / square;
}
template <class T> T leftDerivativeAcos(T x, T) {
    const T p = x * x;
    if (p == levelStatics<T>::one)
        throw std::invalid_argument("Division by zero during the computation of the arccos derivative");
    const T d = levelStatics<T>::one - p;
    const T r = boost::multiprecision::sqrt(d);
    const T q = levelStatics<T>::one / r;
    return levelStatics<T>::zero - q;
}
template <class T> T leftDerivativeCos(T x, T) {
    const T s = boost::multiprecision::sin(x);
    return levelStatics<T>::zero - s;
}
template <class T> T leftDerivativeAsin(T x, T) {
    const T p = x * x;
    if (p == levelStatics<T>::one)
        throw std::invalid_argument("Division by zero during the computation of the arcsin derivative");
    const T d = levelStatics<T>::one - p;
    const T r = boost::multiprecision::sqrt(d);
    return levelStatics<T>::one / r;
}

// The derivative of sin is cos and that of exp is exp: the value routines,
// applied to the first operand.
template <class T> T leftDerivativeSinEntry(T x, T) { return valueCos<T>(x); }
template <class T> T leftDerivativeExpEntry(T x, T) { return valueExp<T>(x); }

template <class T> T derivativeOne(T, T) { return levelStatics<T>::one; }
template <class T> T rightDerivativeMinus(T, T) { return levelStatics<T>::zero - levelStatics<T>::one; }
template <class T> T leftDerivativeMultiply(T, T y) { return y; }
template <class T> T rightDerivativeMultiply(T x, T) { return x; }
template <class T> T leftDerivativePower(T x, T y) {
    const T e = y - levelStatics<T>::one;
    const T p = boost::multiprecision::pow(x, e);
    return y * p;
}
template <class T> T rightDerivativePower(T x, T y) {
    const T p = boost::multiprecision::pow(x, y);
    const T l = boost::multiprecision::log(x);
    return l * p;
}

// Only a divisor equal to zero is refused; NaN skips the comparison.
template <class T> bool divisorIsZero(const T& y) {
    return !boost::multiprecision::isnan(y) && y.compare(levelStatics<T>::zero) == 0;
}
template <class T> T leftDerivativeDivide(T, T y) {
    if (divisorIsZero(y))
        throw std::invalid_argument("Division by zero during the computation the left path of the derivative");
    return T(1) / y;
}
template <class T> T rightDerivativeDivide(T x, T y) {
    if (divisorIsZero(y))
        throw std::invalid_argument("Division by zero during the computation of right path of the derivative");
    const T q = y * y;
    const T r = x / q;
    return levelStatics<T>::zero - r;
}

}  // namespace numora
