// The two shapes of routine that the operation tables hold.
#pragma once

#include <map>
#include <string>

namespace numora {

// Operands and results travel by value: every routine works on its own copies.
template <class T>
using binaryOperation = T (*)(T, T);

template <class T>
using unaryFunction = T (*)(T);

template <class T>
using binaryOperationTable = std::map<std::string, binaryOperation<T>>;

template <class T>
using unaryFunctionTable = std::map<std::string, unaryFunction<T>>;

}  // namespace numora
