// Positions in an expression text, found once per parse so that every node of
// the tree answers its questions about its own piece of the text without
// copying or rescanning it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace numora {

// The operator symbols in the order the parser tries them, loosest first.
inline const std::string operatorSymbols = "|&=><+-*/^";

inline bool isOperatorSymbolAt(const std::string& text, std::size_t position) {
    return operatorSymbols.find(text[position]) != std::string::npos;
}

class textIndex {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    explicit textIndex(const std::string& text);

    // The ")" that closes the "(" at `open`: the first later position where the
    // bracket depth falls back to the depth before `open`; `none` if it never does.
    std::size_t closingBracket(std::size_t open) const { return closing_[open]; }

    // First "(" or "," in [from, to), brackets not considered; `none` if absent.
    std::size_t firstOpenBracket(std::size_t from, std::size_t to) const { return within(nextOpen_[from], to); }
    std::size_t firstComma(std::size_t from, std::size_t to) const { return within(nextComma_[from], to); }

    // First occurrence of the operator symbol number `symbol` in [from, to)
    // outside brackets, that is at the bracket depth that `from` has.
    std::size_t firstOutsideBrackets(std::size_t symbol, std::size_t from, std::size_t to) const;

private:
    static std::size_t within(std::size_t position, std::size_t to) { return position < to ? position : none; }

    std::vector<std::int64_t> depthBefore_;  // one more entry than the text has characters
    std::vector<std::size_t> closing_;
    std::vector<std::size_t> nextOpen_;
    std::vector<std::size_t> nextComma_;
    // For every operator symbol: depth -> ascending positions of the symbol at that depth.
    std::vector<std::unordered_map<std::int64_t, std::vector<std::size_t>>> occurrences_;
};

}  // namespace numora
