// A last-in first-out stack that keeps its first elements inside itself and
// goes to the heap only when it grows beyond them, so that an evaluation of an
// ordinary tree allocates nothing while one of any depth still fits.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace numora {

// Room for at least one element and for as many as fit in about `Bytes`.
template <class E, std::size_t Bytes>
inline constexpr std::size_t inlineCount = sizeof(E) >= Bytes ? 1 : Bytes / sizeof(E);

template <class E, std::size_t InlineCount>
class workStack {
    static_assert(InlineCount > 0);

public:
    workStack() = default;
    workStack(const workStack&) = delete;
    workStack& operator=(const workStack&) = delete;
    ~workStack() {
        clear();
        if (elements != inlineElements()) ::operator delete(elements, std::align_val_t(alignof(E)));
    }

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    E& operator[](std::size_t i) { return elements[i]; }
    E& back() { return elements[count - 1]; }
    // The element `depth` places below the top: 0 is the top.
    E& fromTop(std::size_t depth) { return elements[count - 1 - depth]; }

    template <class... Args>
    E& emplace(Args&&... args) {
        if (count == capacity) grow();
        E* slot = ::new (static_cast<void*>(elements + count)) E(std::forward<Args>(args)...);
        ++count;
        return *slot;
    }

    // Builds the element from what `make` returns, with no copy in between.
    template <class Make>
    E& emplaceFrom(Make&& make) {
        if (count == capacity) grow();
        E* slot = ::new (static_cast<void*>(elements + count)) E(make());
        ++count;
        return *slot;
    }

    void pop(std::size_t n = 1) {
        for (; n > 0; --n) elements[--count].~E();
    }

    void clear() { pop(count); }

private:
    E* inlineElements() { return std::launder(reinterpret_cast<E*>(inlineStorage)); }

    void grow() {
        const std::size_t larger = capacity * 2;
        E* moved = static_cast<E*>(::operator new(larger * sizeof(E), std::align_val_t(alignof(E))));
        std::size_t built = 0;
        try {
            for (; built < count; ++built) ::new (static_cast<void*>(moved + built)) E(std::move_if_noexcept(elements[built]));
        } catch (...) {
            while (built > 0) moved[--built].~E();
            ::operator delete(moved, std::align_val_t(alignof(E)));
            throw;
        }
        for (std::size_t i = 0; i < count; ++i) elements[i].~E();
        if (elements != inlineElements()) ::operator delete(elements, std::align_val_t(alignof(E)));
        elements = moved;
        capacity = larger;
    }

    alignas(E) unsigned char inlineStorage[InlineCount * sizeof(E)];
    E* elements = inlineElements();
    std::size_t count = 0;
    std::size_t capacity = InlineCount;
};

}  // namespace numora
