/*
 * Indexes an expression so the parser's queries need no rescan: the bracket depth before each
 * position, each "(" with its matching ")", and operator positions grouped by symbol and depth.
 */
#include "engine/text_index.hpp"

#include <algorithm>

namespace numora {

textIndex::textIndex(const std::string& text)
    : depthBefore_(text.size() + 1, 0),
      closing_(text.size() + 1, none),
      nextOpen_(text.size() + 1, none),
      nextComma_(text.size() + 1, none),
      occurrences_(operatorSymbols.size()) {
    std::vector<std::size_t> openBrackets;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::int64_t depth = depthBefore_[i];
        if (c == '(') {
            openBrackets.push_back(i);
            ++depth;
        } else if (c == ')') {
            // An unmatched ")" records no pair but still lowers the depth, which can then go
            // negative.
            if (!openBrackets.empty()) {
                closing_[openBrackets.back()] = i;
                openBrackets.pop_back();
            }
            --depth;
        } else {
            const std::size_t symbol = operatorSymbols.find(c);
            if (symbol != std::string::npos) occurrences_[symbol][depth].push_back(i);
        }
        depthBefore_[i + 1] = depth;
    }
    // Walking backwards gives each slot the nearest "(" or "," at or after it; the extra end slot
    // stays none.
    for (std::size_t i = text.size(); i-- > 0;) {
        nextOpen_[i] = text[i] == '(' ? i : nextOpen_[i + 1];
        nextComma_[i] = text[i] == ',' ? i : nextComma_[i + 1];
    }
}

std::size_t textIndex::firstOutsideBrackets(std::size_t symbol, std::size_t from, std::size_t to) const {
    const auto& byDepth = occurrences_[symbol];
    // Only occurrences at the depth where `from` starts are searched, and they are ascending.
    const auto found = byDepth.find(depthBefore_[from]);
    if (found == byDepth.end()) return none;
    const auto& positions = found->second;
    const auto first = std::lower_bound(positions.begin(), positions.end(), from);
    return first == positions.end() ? none : within(*first, to);
}

}  // namespace numora
