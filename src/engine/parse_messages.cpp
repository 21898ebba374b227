/*
 * Raises std::out_of_range as the string library does when erasing from an empty text.
 */
#include "engine/parse_messages.hpp"

#include <stdexcept>

namespace numora {

void throwStrippedLoneBracket() {
    std::string emptied;
    emptied.erase(emptied.size() - 1);  // throws std::out_of_range
    throw std::logic_error("unreachable");
}

}  // namespace numora
