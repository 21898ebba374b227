// Variable values as the evaluation entries take them from the host without a
// map: a run of (name, value) pairs that the caller keeps alive for the call.
#pragma once

#include <cstddef>
#include <string_view>

namespace numora {

// `value` is a value text ending at its first NUL, or a double.
template <class V>
struct namedValue {
    std::string_view name;
    V value;
};

// Pairs in ascending byte order of their names, each name once: the order and
// the content of the map that the same values would make.
template <class V>
struct namedValues {
    // No default and nothing implicit, so that a braced list always means a map.
    explicit namedValues(const namedValue<V>* first, const namedValue<V>* last) : first(first), last(last) {}

    const namedValue<V>* first;
    const namedValue<V>* last;

    const namedValue<V>* begin() const { return first; }
    const namedValue<V>* end() const { return last; }
};

}  // namespace numora
