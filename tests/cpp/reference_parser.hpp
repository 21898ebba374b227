// A deliberately naive parser that follows the parsing rules word for word:
// it recurses once per node, copies the text at every step and rescans it for
// every question. It is the yardstick for the real parser, which reaches the
// same trees by an index over the text; use it on short texts only.
#pragma once

#include <cstdint>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <boost/format.hpp>

#include "decimal_text/decimal_text.hpp"
#include "tables/levels.hpp"

namespace numora::testing::reference {

inline const std::string symbols = "|&=><+-*/^";

inline const char* const emptyText = "Expression string is empty or some substring within brackets is empty";
inline const char* const adjacentGroupsText =
    "Expression cannot be parsed: there may be no mathematical operation between brackets";
inline const char* const bracketText = "The given expression contains the wrong location and / or number of brackets";
inline const char* const complexText =
    "Complex number indicator was founded in the expression: %s. Not implemented at the moment";
inline const char* const numberText = "Unknown number value: %s";
inline const char* const piDigits =
    "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067982148086513282306647093844609550582231725359408128481117";

inline bool notWrappedInBrackets(const std::string& text) {
    if (text.empty() || text[0] != '(') return true;
    long depth = 1;
    std::size_t i = 1;
    for (;; ++i) {
        if (i == text.size()) return false;
        if (depth == 0) break;
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
    }
    if (text[i] == '(') throw std::invalid_argument(adjacentGroupsText);
    return true;
}

inline std::unordered_map<char, std::int32_t> topLevelOperatorPositions(const std::string& text,
                                                                       const std::string& symbolList) {
    std::unordered_map<char, std::int32_t> positions;
    for (char symbol : symbolList) positions[symbol] = -1;
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth == 0 && symbolList.find(text[i]) != std::string::npos && positions[text[i]] == -1)
            positions[text[i]] = static_cast<std::int32_t>(i);
    }
    return positions;
}

// The literal syntax: digits with an optional point and an optional exponent
// of digits, the infinity words, or any text that begins with a NaN word. The
// number library reads a text up to its first NUL.
inline bool isNumberLiteral(const std::string& text) {
    static const std::regex literal(R"(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][0-9]+)?|inf|INF|infinity|INFINITY|(nan|NAN|NaN).*)");
    return std::regex_match(text.c_str(), literal);
}

template <class T>
struct node {
    char kind = 'e';
    std::string id;
    T value;
    std::unique_ptr<node> left;
    std::unique_ptr<node> right;
    char imaginaryUnit;

    node(std::string text, char unit) : imaginaryUnit(unit) {
        if (text.empty()) throw std::invalid_argument(emptyText);
        while (!notWrappedInBrackets(text)) {
            text.erase(0, 1);
            text.erase(text.size() - 1, 1);  // a lone "(" fails here, as the string library fails
        }
        auto positions = topLevelOperatorPositions(text, symbols);
        for (char symbol : symbols) {
            const std::int32_t p = positions[symbol];
            if (p == -1) continue;
            const bool sign = symbol == '+' || symbol == '-';
            if (sign && p == 0) {
                kind = 'f';
                id = std::string(1, symbol);
                left = std::make_unique<node>("0", unit);
                right = std::make_unique<node>(text.substr(1), unit);
                return;
            }
            if (sign && symbols.find(text[p - 1]) != std::string::npos) continue;
            kind = 'f';
            id = std::string(1, symbol);
            left = std::make_unique<node>(text.substr(0, p), unit);
            right = std::make_unique<node>(text.substr(p + 1), unit);
            return;
        }
        const std::size_t m = text.find('(');
        if (text.empty() || m == text.size() - 1) throw std::invalid_argument(bracketText);
        if (m == std::string::npos) {
            if (text.compare(0, 2, "pi") == 0) {
                kind = 'n';
                id = "pi";
                value = T(piDigits);
            } else if (text.size() == 1 && text[0] == unit) {
                throw std::invalid_argument((boost::format(complexText) % text).str());
            } else if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') {
                kind = 'v';
                id = text;
            } else {
                try {
                    if (!isNumberLiteral(text)) throw std::runtime_error("not a literal");
                    // The value is the reader's, which is checked against the library on its own.
                    value = readDecimal<T>(text.c_str());
                } catch (...) {
                    throw std::invalid_argument((boost::format(numberText) % text).str());
                }
                kind = 'n';
                id = text;
            }
            return;
        }
        kind = 'f';
        id = text.substr(0, m);
        std::string argument = text.substr(m + 1);
        argument.erase(argument.size() - 1, 1);
        const std::size_t comma = argument.find(',');
        if (comma == std::string::npos) {
            left = std::make_unique<node>(argument, unit);
        } else {
            left = std::make_unique<node>(argument.substr(0, comma), unit);
            right = std::make_unique<node>(argument.substr(comma + 1), unit);
        }
    }
};

// "(first symbol second)" for an operator, "name[argument]" or
// "name[first; second]" for a call, the id for a leaf.
template <class Node>
std::string canonicalDump(const Node& n) {
    if (n.kind != 'f') return n.id;
    const bool isOperator = n.right && n.id.size() == 1 && symbols.find(n.id[0]) != std::string::npos;
    if (isOperator) return "(" + canonicalDump(*n.left) + " " + n.id + " " + canonicalDump(*n.right) + ")";
    std::string out = n.id + "[" + canonicalDump(*n.left);
    if (n.right) out += "; " + canonicalDump(*n.right);
    return out + "]";
}

// Every field of every node, for a stricter comparison than the canonical dump:
// kind, id, value of a number (all its digits), unit, and absent children.
template <class Node>
std::string detailedDump(const Node& n) {
    std::string out = std::string("{") + n.kind + "|" + n.id + "|" + n.imaginaryUnit;
    if (n.kind == 'n') out += "|" + n.value.str(0, std::ios_base::scientific);
    else if (!n.value.is_zero()) out += "|nonzero value";
    out += n.left ? "|L" + detailedDump(*n.left) : "|-";
    out += n.right ? "|R" + detailedDump(*n.right) : "|-";
    return out + "}";
}

// What a parse gives: the two dumps of the tree, or the failure.
struct outcome {
    std::string tree;
    std::string details;
    std::string failure;  // "type: message", empty on success

    bool operator==(const outcome& other) const {
        return tree == other.tree && details == other.details && failure == other.failure;
    }
};

template <class Parse>
outcome outcomeOf(Parse&& parse) {
    outcome result;
    try {
        parse(result);
    } catch (const std::out_of_range& e) {
        result.failure = std::string("out_of_range: ") + e.what();
    } catch (const std::invalid_argument& e) {
        result.failure = std::string("invalid_argument: ") + e.what();
    } catch (const std::exception& e) {
        result.failure = std::string("other exception: ") + e.what();
    }
    return result;
}

template <class T>
outcome parse(const std::string& text, char unit) {
    return outcomeOf([&](outcome& result) {
        const node<T> root(text, unit);
        result.tree = canonicalDump(root);
        result.details = detailedDump(root);
    });
}

}  // namespace numora::testing::reference
