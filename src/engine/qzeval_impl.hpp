// Member definitions of qzeval; included only by the per-level units that
// instantiate it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "engine/parse_messages.hpp"
#include "engine/qzeval.hpp"
#include "engine/text_index.hpp"
#include "tables/decimal_text.hpp"
#include "tables/level_statics.hpp"

namespace numora {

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

template <class T>
T qzeval<T>::calculate(const std::map<std::string, T>& variableValues,
                       const binaryOperationTable<T>& binaryOperations,
                       const unaryFunctionTable<T>& unaryFunctions) const {
    // A post-order walk: a node's operands are computed, first then second,
    // before its routine is searched and called.
    struct step {
        const qzeval* node;
        bool operandsDone;
    };
    std::vector<step> steps{{this, false}};
    std::vector<T> values;
    while (!steps.empty()) {
        const step current = steps.back();
        steps.pop_back();
        const qzeval* node = current.node;
        if (!current.operandsDone) {
            switch (node->kind) {
                case 'n':
                    values.push_back(node->value);
                    continue;
                case 'v': {
                    const auto found = variableValues.find(node->id);
                    if (found == variableValues.end())
                        throw std::invalid_argument((boost::format(valueNotFoundMessage) % node->id).str());
                    values.push_back(found->second);
                    continue;
                }
                case 'f':
                    if (!node->left)
                        throw std::invalid_argument((boost::format(functionNotFoundMessage) % node->id).str());
                    steps.push_back({node, true});
                    if (node->right) steps.push_back({node->right, false});
                    steps.push_back({node->left, false});
                    continue;
                default:
                    throw std::runtime_error((boost::format(unknownKindMessage) % node->id % node->kind).str());
            }
        }
        if (node->right) {
            const auto found = binaryOperations.find(node->id);
            if (found == binaryOperations.end())
                throw std::invalid_argument((boost::format(functionNotFoundMessage) % node->id).str());
            T second = std::move(values.back());
            values.pop_back();
            values.back() = found->second(values.back(), second);
        } else {
            const auto found = unaryFunctions.find(node->id);
            if (found == unaryFunctions.end())
                throw std::invalid_argument((boost::format(functionNotFoundMessage) % node->id).str());
            values.back() = found->second(values.back());
        }
    }
    return std::move(values.back());
}

template <class T>
T qzeval<T>::calculateFromStrings(const std::map<std::string, std::string>& mapVariableValues) const {
    std::map<std::string, T> variableValues;
    for (const auto& [name, text] : mapVariableValues)
        variableValues.insert_or_assign(name, readDecimal<T>(text.c_str()));
    return calculate(variableValues, levelStatics<T>::binaryOperations, levelStatics<T>::unaryFunctions);
}

template <class T>
T qzeval<T>::calculateFromReals(const std::map<std::string, double>& mapVariableValues) const {
    std::map<std::string, T> variableValues;
    for (const auto& [name, real] : mapVariableValues) {
        T x;
        x = real;
        variableValues.insert_or_assign(name, std::move(x));
    }
    return calculate(variableValues, levelStatics<T>::binaryOperations, levelStatics<T>::unaryFunctions);
}

}  // namespace numora
