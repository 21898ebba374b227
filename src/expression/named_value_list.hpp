// Collects (name, value) pairs in the order a host dict yields them and puts
// them into the order and the content of the std::map that inserting them one
// by one with emplace would make, without building that map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/named_values.hpp"
#include "engine/work_stack.hpp"

namespace numora {

template <class V>
class namedValueList {
public:
    void clear() { pairs.clear(); }
    void add(std::string_view name, V value) { pairs.emplace(namedValue<V>{name, value}); }

    // Sorts by the bytes of the names, as std::string orders them, and keeps of
    // equal names the one added first, as emplace keeps the first.
    namedValues<V> inNameOrder() {
        namedValue<V>* first = pairs.size() == 0 ? nullptr : &pairs[0];
        namedValue<V>* last = first + pairs.size();
        const auto byName = [](const namedValue<V>& a, const namedValue<V>& b) { return a.name < b.name; };
        // Few names are the rule: an insertion sort, stable and without allocation.
        if (pairs.size() <= 16) {
            for (namedValue<V>* next = first; next != last; ++next) {
                const namedValue<V> moving = *next;
                namedValue<V>* hole = next;
                for (; hole != first && byName(moving, hole[-1]); --hole) *hole = hole[-1];
                *hole = moving;
            }
        } else {
            std::stable_sort(first, last, byName);
        }
        const auto sameName = [](const namedValue<V>& a, const namedValue<V>& b) { return a.name == b.name; };
        namedValue<V>* kept = std::unique(first, last, sameName);
        pairs.pop(static_cast<std::size_t>(last - kept));
        return namedValues<V>(first, kept);
    }

private:
    workStack<namedValue<V>, 8> pairs;
};

}  // namespace numora
