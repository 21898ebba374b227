// Member definitions of qzeval; included only by the per-level units that
// instantiate it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "engine/parse_messages.hpp"
#include "engine/qzeval.hpp"
#include "engine/text_index.hpp"
#include "engine/work_stack.hpp"
#include "decimal_text/decimal_text.hpp"
#include "tables/level_statics.hpp"

namespace numora {

namespace evaluationSteps {

[[noreturn]] inline void throwValueNotFound(const std::string& id) {
    throw std::invalid_argument((boost::format(valueNotFoundMessage) % id).str());
}
[[noreturn]] inline void throwFunctionNotFound(const std::string& id) {
    throw std::invalid_argument((boost::format(functionNotFoundMessage) % id).str());
}

template <class Table>
typename Table::mapped_type routineOrNull(const Table& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? nullptr : found->second;
}

// The name and the value of one host entry, from a map or from a run of pairs.
template <class V>
std::string_view nameOf(const std::pair<const std::string, V>& entry) { return entry.first; }
template <class V>
std::string_view nameOf(const namedValue<V>& entry) { return entry.name; }
inline const char* valueOf(const std::pair<const std::string, std::string>& entry) { return entry.second.c_str(); }
inline double valueOf(const std::pair<const std::string, double>& entry) { return entry.second; }
template <class V>
V valueOf(const namedValue<V>& entry) { return entry.value; }

}  // namespace evaluationSteps

template <class T>
qzeval<T>::qzeval(std::string text, char imaginaryUnit) : imaginaryUnit(imaginaryUnit) {
    try {
        parse(text);
    } catch (...) {
        releaseChildren();
        throw;
    }
}

template <class T>
qzeval<T>::~qzeval() {
    releaseChildren();
}

// Frees both subtrees without recursion and without allocating: a node with a
// first child is rotated so that the child becomes the top, a node without one
// is freed and its second child becomes the top.
template <class T>
void qzeval<T>::releaseChildren() noexcept {
    qzeval* top = left;
    if (top) {
        // Hang the second subtree under the rightmost path of the first.
        qzeval* last = top;
        while (last->right) last = last->right;
        last->right = right;
    } else {
        top = right;
    }
    left = right = nullptr;
    while (top) {
        if (top->left) {
            qzeval* child = top->left;
            top->left = child->right;
            child->right = top;
            top = child;
        } else {
            qzeval* next = top->right;
            top->right = nullptr;
            delete top;
            top = next;
        }
    }
}

template <class T>
bool qzeval<T>::notWrappedInBrackets(const std::string& text) {
    if (text.empty() || text[0] != '(') return true;
    std::int64_t depth = 1;
    std::size_t i = 1;
    for (;; ++i) {
        if (i == text.size()) return false;
        if (depth == 0) break;
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
    }
    if (text[i] == '(') throw std::invalid_argument(adjacentGroupsMessage);
    return true;
}

template <class T>
std::unordered_map<char, std::int32_t> qzeval<T>::topLevelOperatorPositions(const std::string& text,
                                                                           const std::string& symbols) {
    std::unordered_map<char, std::int32_t> positions;
    for (char symbol : symbols) positions[symbol] = -1;
    std::int64_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (depth != 0) continue;
        const auto entry = positions.find(c);
        if (entry != positions.end() && entry->second == -1) entry->second = static_cast<std::int32_t>(i);
    }
    return positions;
}

template <class T>
void qzeval<T>::parse(const std::string& text) {
    const textIndex index(text);
    // A piece of the text still to be parsed. The implied zero of a leading
    // sign is the one piece that is not part of the text.
    struct textPiece {
        std::size_t begin;
        std::size_t end;
        bool impliedZero;
    };
    struct pendingPiece {
        qzeval* node;
        textPiece piece;
    };
    std::vector<pendingPiece> pending{{this, {0, text.size(), false}}};

    // Makes `node` an operator or call node with unfinished children and queues
    // the pieces they are to be built from. The first child is queued last so
    // that it is built, whole, before the second is begun.
    auto makeInnerNode = [&](qzeval* node, std::string id, textPiece first,
                        std::optional<textPiece> second) {
        node->kind = 'f';
        node->id = std::move(id);
        node->binaryRoutine = evaluationSteps::routineOrNull(levelStatics<T>::binaryOperations, node->id);
        node->unaryRoutine = evaluationSteps::routineOrNull(levelStatics<T>::unaryFunctions, node->id);
        node->left = new qzeval(unfinished{}, node->imaginaryUnit);
        if (second) {
            node->right = new qzeval(unfinished{}, node->imaginaryUnit);
            pending.push_back({node->right, *second});
        }
        pending.push_back({node->left, first});
    };

    while (!pending.empty()) {
        const auto [node, piece] = pending.back();
        pending.pop_back();
        if (piece.impliedZero) {
            node->parseLeaf("0");
            continue;
        }
        std::size_t begin = piece.begin;
        std::size_t end = piece.end;
        if (begin == end) throw std::invalid_argument(emptyMessage);

        // Strip the bracket groups that enclose the whole piece.
        while (text[begin] == '(') {
            const std::size_t close = index.closingBracket(begin);
            if (close != textIndex::none && close + 1 < end) {
                if (text[close + 1] == '(') throw std::invalid_argument(adjacentGroupsMessage);
                break;
            }
            if (end - begin == 1) throwStrippedLoneBracket();
            ++begin;
            --end;
            if (begin == end) break;
        }

        bool split = false;
        for (std::size_t symbol = 0; symbol < operatorSymbols.size() && !split; ++symbol) {
            const char c = operatorSymbols[symbol];
            const std::size_t p = index.firstOutsideBrackets(symbol, begin, end);
            if (p == textIndex::none) continue;
            const bool sign = c == '+' || c == '-';
            if (sign && p != begin && isOperatorSymbolAt(text, p - 1)) continue;
            const textPiece first = sign && p == begin ? textPiece{0, 0, true}
                                                               : textPiece{begin, p, false};
            makeInnerNode(node, std::string(1, c), first, textPiece{p + 1, end, false});
            split = true;
        }
        if (split) continue;

        const std::size_t open = index.firstOpenBracket(begin, end);
        if (begin == end || open == end - 1) throw std::invalid_argument(bracketMessage);
        if (open == textIndex::none) {
            node->parseLeaf(text.substr(begin, end - begin));
            continue;
        }
        // A call: the name before the first "(", the argument up to the last
        // character, split at its first comma whatever brackets surround it.
        const std::size_t argumentBegin = open + 1;
        const std::size_t argumentEnd = end - 1;
        const std::size_t comma = index.firstComma(argumentBegin, argumentEnd);
        if (comma == textIndex::none)
            makeInnerNode(node, text.substr(begin, open - begin), {argumentBegin, argumentEnd, false}, std::nullopt);
        else
            makeInnerNode(node, text.substr(begin, open - begin), {argumentBegin, comma, false},
                     textPiece{comma + 1, argumentEnd, false});
    }
}

}  // namespace numora

namespace numora {

template <class T>
void qzeval<T>::parseLeaf(const std::string& text) {
    if (text.size() >= 2 && text[0] == 'p' && text[1] == 'i') {
        kind = 'n';
        id = "pi";
        value = readDecimal<T>(piText);
        return;
    }
    if (text.size() == 1 && text[0] == imaginaryUnit)
        throw std::invalid_argument((boost::format(complexMessage) % text).str());
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
        kind = 'v';
        id = text;
        return;
    }
    try {
        value = readDecimal<T>(text.c_str());
    } catch (...) {
        throw std::invalid_argument((boost::format(numberMessage) % text).str());
    }
    kind = 'n';
    id = text;
}


// A post-order walk without recursion: a node's operands are computed, first
// then second, before its routine is called. A leaf's value is used where it
// lies; only results of routines are held, on a stack of temporaries.
template <class T>
template <class VariableValue, class FindBinary, class FindUnary>
T qzeval<T>::walk(const VariableValue& variableValue, const FindBinary& findBinary,
                  const FindUnary& findUnary) const {
    // An operand is a value that stays put during the walk, or null for one on
    // the stack of temporaries; both stacks are last in, first out.
    workStack<const T*, 32> operands;
    workStack<T, inlineCount<T, 2048>> temporaries;
    struct pendingNode {
        const qzeval* node;
        bool secondStarted;
    };
    workStack<pendingNode, 32> pending;

    // A routine's own copy of an operand; a temporary is moved, as nothing reads it again.
    auto operandCopy = [&](const T* operand, std::size_t temporaryDepth) -> T {
        if (operand) return *operand;
        return std::move(temporaries.fromTop(temporaryDepth));
    };

    const qzeval* node = this;
    for (;;) {
        // Down the first operands to a leaf.
        for (;;) {
            switch (node->kind) {
                case 'n':
                    operands.emplace(&node->value);
                    break;
                case 'v':
                    operands.emplace(&variableValue(*node));
                    break;
                case 'f':
                    if (!node->left) evaluationSteps::throwFunctionNotFound(node->id);
                    pending.emplace(pendingNode{node, false});
                    node = node->left;
                    continue;
                default:
                    throw std::runtime_error((boost::format(unknownKindMessage) % node->id % node->kind).str());
            }
            break;
        }
        // Up through the nodes whose operands are all computed, until one has a
        // second operand still to do.
        for (;;) {
            if (pending.empty()) {
                const T* result = operands.back();
                return result ? *result : std::move(temporaries.back());
            }
            pendingNode& top = pending.back();
            const qzeval* done = top.node;
            if (done->right && !top.secondStarted) {
                top.secondStarted = true;
                node = done->right;
                break;
            }
            pending.pop();
            if (done->right) {
                const binaryOperation<T> routine = findBinary(*done);
                if (!routine) evaluationSteps::throwFunctionNotFound(done->id);
                const T* second = operands.back();
                operands.pop();
                const T* first = operands.back();
                operands.pop();
                T result = routine(operandCopy(first, second ? 0 : 1), operandCopy(second, 0));
                temporaries.pop((first ? 0 : 1) + (second ? 0 : 1));
                temporaries.emplace(std::move(result));
            } else {
                const unaryFunction<T> routine = findUnary(*done);
                if (!routine) evaluationSteps::throwFunctionNotFound(done->id);
                const T* operand = operands.back();
                operands.pop();
                T result = routine(operandCopy(operand, 0));
                if (!operand) temporaries.pop();
                temporaries.emplace(std::move(result));
            }
            operands.emplace(nullptr);
        }
    }
}

template <class T>
T qzeval<T>::calculate(const std::map<std::string, T>& variableValues,
                       const binaryOperationTable<T>& binaryOperations,
                       const unaryFunctionTable<T>& unaryFunctions) const {
    return walk(
        [&](const qzeval& node) -> const T& {
            const auto found = variableValues.find(node.id);
            if (found == variableValues.end()) evaluationSteps::throwValueNotFound(node.id);
            return found->second;
        },
        [&](const qzeval& node) { return evaluationSteps::routineOrNull(binaryOperations, node.id); },
        [&](const qzeval& node) { return evaluationSteps::routineOrNull(unaryFunctions, node.id); });
}

// Converts every value, in the order of the names, before any node is
// evaluated; only names of one letter a to z can be looked up, so only their
// values are kept, each in the slot of its letter.
template <class T>
template <class Entries, class Convert>
T qzeval<T>::evaluateFor(const Entries& entries, const Convert& convert) const {
    constexpr int letterCount = 26;
    int letterIndex[letterCount];
    for (int& index : letterIndex) index = -1;
    workStack<T, inlineCount<T, 4096>> kept;
    for (const auto& entry : entries) {
        const std::string_view name = evaluationSteps::nameOf(entry);
        if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
            kept.emplaceFrom([&] { return convert(evaluationSteps::valueOf(entry)); });
            letterIndex[name[0] - 'a'] = static_cast<int>(kept.size() - 1);
        } else {
            convert(evaluationSteps::valueOf(entry));
        }
    }
    const T* letters[letterCount];
    for (int i = 0; i < letterCount; ++i) letters[i] = letterIndex[i] < 0 ? nullptr : &kept[letterIndex[i]];

    return walk(
        [&](const qzeval& node) -> const T& {
            const std::string& id = node.id;
            if (id.size() == 1 && id[0] >= 'a' && id[0] <= 'z' && letters[id[0] - 'a']) return *letters[id[0] - 'a'];
            evaluationSteps::throwValueNotFound(id);
        },
        [](const qzeval& node) { return node.binaryRoutine; }, [](const qzeval& node) { return node.unaryRoutine; });
}

namespace evaluationSteps {

template <class T>
T fromText(const char* text) {
    return readDecimal<T>(text);
}

// The number starts as zero and is assigned the double's exact binary value.
template <class T>
T fromReal(double real) {
    T x;
    x = real;
    return x;
}

}  // namespace evaluationSteps

template <class T>
T qzeval<T>::calculateFromStrings(const std::map<std::string, std::string>& mapVariableValues) const {
    return evaluateFor(mapVariableValues, evaluationSteps::fromText<T>);
}

template <class T>
T qzeval<T>::calculateFromReals(const std::map<std::string, double>& mapVariableValues) const {
    return evaluateFor(mapVariableValues, evaluationSteps::fromReal<T>);
}

template <class T>
T qzeval<T>::calculateFromStrings(namedValues<const char*> values) const {
    return evaluateFor(values, evaluationSteps::fromText<T>);
}

template <class T>
T qzeval<T>::calculateFromReals(namedValues<double> values) const {
    return evaluateFor(values, evaluationSteps::fromReal<T>);
}

}  // namespace numora
