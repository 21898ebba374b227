// One node of a parse tree; the root is at the same time the engine of an
// expression. Parsing, evaluation and destruction walk the tree with work lists
// instead of recursion (evaluation keeps short ones inside the call and moves
// long ones to the heap), so a tree of any depth that fits in memory never
// exhausts the stack.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/named_values.hpp"
#include "tables/levels.hpp"
#include "tables/routine_types.hpp"

namespace numora {

template <class T>
class qzeval {
public:
    char kind = 'e';
    std::string id;
    T value;  // zero unless the node is a number
    qzeval* left = nullptr;
    qzeval* right = nullptr;
    char imaginaryUnit;

    // Parses `text` into the tree below this node. On failure the exception
    // leaves after every node already built has been released.
    qzeval(std::string text, char imaginaryUnit);
    ~qzeval();

    qzeval(const qzeval&) = delete;
    qzeval& operator=(const qzeval&) = delete;

    // False when the whole text is one bracket group to be stripped.
    static bool notWrappedInBrackets(const std::string& text);
    static std::unordered_map<char, std::int32_t> topLevelOperatorPositions(const std::string& text,
                                                                          const std::string& symbols);

    T calculate(const std::map<std::string, T>& variableValues, const binaryOperationTable<T>& binaryOperations,
                const unaryFunctionTable<T>& unaryFunctions) const;

    T calculateFromStrings(const std::map<std::string, std::string>& mapVariableValues) const;
    T calculateFromReals(const std::map<std::string, double>& mapVariableValues) const;
    // The same for values that come in name order without a map.
    T calculateFromStrings(namedValues<const char*> values) const;
    T calculateFromReals(namedValues<double> values) const;

private:
    // The routines that `id` names in each value table of the level, found
    // once when the node is built; null where the table lacks the name.
    binaryOperation<T> binaryRoutine = nullptr;
    unaryFunction<T> unaryRoutine = nullptr;

    template <class VariableValue, class FindBinary, class FindUnary>
    T walk(const VariableValue& variableValue, const FindBinary& findBinary, const FindUnary& findUnary) const;
    template <class Entries, class Convert>
    T evaluateFor(const Entries& entries, const Convert& convert) const;

    struct unfinished {};
    qzeval(unfinished, char imaginaryUnit) : imaginaryUnit(imaginaryUnit) {}

    void parse(const std::string& text);
    void parseLeaf(const std::string& text);
    void releaseChildren() noexcept;
};

#define NUMORA_DECLARE_QZEVAL(D) extern template class qzeval<levelNumber<D>>;
NUMORA_FOR_EACH_LEVEL(NUMORA_DECLARE_QZEVAL)
#undef NUMORA_DECLARE_QZEVAL

}  // namespace numora
