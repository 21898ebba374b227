// How each per-level table is filled: a list of (key, routine) pairs in build
// order, inserted one after another. Included only by the per-level units.
#pragma once

#include <utility>
#include <vector>

#include "decimal_text/decimal_text.hpp"
#include "tables/derivative_routines.hpp"
#include "tables/value_routines.hpp"

namespace numora {

// Fills an empty map by moving each (key, routine) pair of the list into it, in list order.
// std::map::insert keeps the first entry for a key, so a repeated key later in a list would be
// dropped.
template <class Table>
Table tableFromList(std::vector<std::pair<std::string, typename Table::mapped_type>> list) {
    Table table;
    for (auto& entry : list) table.insert(std::move(entry));
    return table;
}

// Maps each operator symbol to its value routine for level T.
template <class T>
binaryOperationTable<T> buildBinaryOperations() {
    return tableFromList<binaryOperationTable<T>>({
        {"|", &valueOr<T>}, {"&", &valueAnd<T>}, {"=", &valueEqual<T>}, {">", &valueGreater<T>},
        {"<", &valueLess<T>}, {"+", &valuePlus<T>}, {"-", &valueMinus<T>}, {"/", &valueDivide<T>},
        {"*", &valueMultiply<T>}, {"^", &valuePower<T>},
    });
}

template <class T>
unaryFunctionTable<T> buildUnaryFunctions() {
    return tableFromList<unaryFunctionTable<T>>({
        {"sin", &valueSin<T>}, {"asin", &valueAsin<T>}, {"cos", &valueCos<T>}, {"acos", &valueAcos<T>},
        {"tan", &valueTan<T>}, {"atan", &valueAtan<T>}, {"log", &valueLog<T>}, {"sqrt", &valueSqrt<T>},
        {"exp", &valueExp<T>},
    });
}

// Function names appear alongside operator symbols, so each unary function's derivative is stored
// as a two-operand routine. "+" and "-" share derivativeOne.
template <class T>
binaryOperationTable<T> buildLeftDerivatives() {
    return tableFromList<binaryOperationTable<T>>({
        {"+", &derivativeOne<T>}, {"-", &derivativeOne<T>}, {"*", &leftDerivativeMultiply<T>},
        {"/", &leftDerivativeDivide<T>}, {"^", &leftDerivativePower<T>}, {"sin", &leftDerivativeSinEntry<T>},
        {"asin", &leftDerivativeAsin<T>}, {"cos", &leftDerivativeCos<T>}, {"acos", &leftDerivativeAcos<T>},
        {"tan", &leftDerivativeTan<T>}, {"atan", &leftDerivativeAtan<T>}, {"log", &leftDerivativeLog<T>},
        {"sqrt", &leftDerivativeSqrt<T>}, {"exp", &leftDerivativeExpEntry<T>},
    });
}

// Only the five arithmetic symbols appear here, so looking up a function name in this table finds
// no entry.
template <class T>
binaryOperationTable<T> buildRightDerivatives() {
    return tableFromList<binaryOperationTable<T>>({
        {"+", &derivativeOne<T>}, {"-", &rightDerivativeMinus<T>}, {"*", &rightDerivativeMultiply<T>},
        {"/", &rightDerivativeDivide<T>}, {"^", &rightDerivativePower<T>},
    });
}

// Reads the text with readDecimal. The zero and one of every level are built this way at load.
template <class T>
T buildConstant(const char* text) {
    return readDecimal<T>(text);
}

}  // namespace numora
