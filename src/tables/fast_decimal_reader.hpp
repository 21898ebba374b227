// The fast reader of plain decimal texts: an optional sign, digits with at
// most one decimal point, and an optional exponent of at most seven digits.
// It fills the limbs as the library's reader does: the first limb holds the
// first 1 to 8 significant digits, so that the exponent is a multiple of 8;
// digits beyond the last limb are dropped. Every other text (the words of the
// special values, anything the syntax refuses, longer exponents) is left to
// the library, which also owns the refusal message.
#pragma once

#include <cstdint>
#include <cstring>

#include "tables/dec_float_layout.hpp"

namespace numora {
namespace fastText {

// Exponents of up to seven digits, and numbers whose first digit lies within
// +-2^25 decimal places, are far inside the library's range of +-2^26: no
// overflow, underflow or exponent arithmetic at its edges.
inline constexpr int maxExponentDigits = 7;
inline constexpr std::int64_t maxOrder = std::int64_t(1) << 25;

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The value of eight digit characters.
inline std::uint32_t eightDigits(const char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    v -= 0x3030303030303030ULL;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
    return static_cast<std::uint32_t>((v * 10000 + (v >> 32)) & 0xFFFFFFFFULL);
#else
    std::uint32_t v = 0;
    for (int i = 0; i < 8; ++i) v = v * 10 + static_cast<std::uint32_t>(p[i] - '0');
    return v;
#endif
}

// True when the eight characters are all digits.
inline bool eightAreDigits(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return (v & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL &&
           ((v + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL;
}

// The end of the run of digits that starts at p, the text ending at end.
inline const char* skipDigits(const char* p, const char* end) {
    while (end - p >= 8 && eightAreDigits(p)) p += 8;
    while (p != end && isDigit(*p)) ++p;
    return p;
}

// The significant digits of a text: one run of digits, or two when they
// continue after the decimal point. Past the end it yields zeros.
class digitStream {
public:
    digitStream(const char* begin, const char* end, const char* nextBegin, const char* nextEnd)
        : p_(begin), end_(end), nextBegin_(nextBegin), nextEnd_(nextEnd) {
        skipEmpty();
    }

    bool exhausted() const { return p_ == end_; }

    // The value of the next `count` digits (at most 8).
    std::uint32_t take(int count) {
        if (count == 8 && end_ - p_ >= 8) {
            const std::uint32_t v = eightDigits(p_);
            p_ += 8;
            skipEmpty();
            return v;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            v *= 10;
            if (p_ != end_) {
                v += static_cast<std::uint32_t>(*p_ - '0');
                ++p_;
                skipEmpty();
            }
        }
        return v;
    }

private:
    void skipEmpty() {
        if (p_ == end_ && nextBegin_ != nextEnd_) {
            p_ = nextBegin_;
            end_ = nextEnd_;
            nextBegin_ = nextEnd_;
        }
    }

    const char* p_;
    const char* end_;
    const char* nextBegin_;
    const char* nextEnd_;
};

}  // namespace fastText

template <unsigned Digits>
bool readDigitsIntoLimbs(const char* text, levelNumber<Digits>& out) {
    using namespace fastText;
    constexpr int limbCount = decFloatLayout::limbCount<Digits>;
    const char* const end = text + std::strlen(text);
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    const char* const integerBegin = p;
    p = skipDigits(p, end);
    const char* const integerEnd = p;
    const char* fractionBegin = p;
    const char* fractionEnd = p;
    if (*p == '.') {
        fractionBegin = ++p;
        p = skipDigits(p, end);
        fractionEnd = p;
    }
    if (integerBegin == integerEnd && fractionBegin == fractionEnd) return false;
    std::int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool exponentNegative = false;
        if (*p == '-') {
            exponentNegative = true;
            ++p;
        } else if (*p == '+') {
            ++p;
        }
        const char* const exponentBegin = p;
        while (isDigit(*p)) ++p;
        const std::ptrdiff_t exponentDigits = p - exponentBegin;
        if (exponentDigits == 0 || exponentDigits > maxExponentDigits) return false;
        for (const char* e = exponentBegin; e != p; ++e) exponent = exponent * 10 + (*e - '0');
        if (exponentNegative) exponent = -exponent;
    }
    if (*p != '\0') return false;

    // The first significant digit and its decimal order.
    const char* first = integerBegin;
    while (first != integerEnd && *first == '0') ++first;
    std::int64_t order;
    const char* runEnd;
    const char* nextBegin = fractionEnd;
    if (first != integerEnd) {
        order = (integerEnd - first - 1) + exponent;
        runEnd = integerEnd;
        nextBegin = fractionBegin;
    } else {
        first = fractionBegin;
        while (first != fractionEnd && *first == '0') ++first;
        // Nothing but zeros: the library's zero, positive whatever the sign.
        if (first == fractionEnd) return true;
        order = -(first - fractionBegin) - 1 + exponent;
        runEnd = fractionEnd;
    }
    if (order < -maxOrder || order > maxOrder) return false;

    // The exponent is the order rounded down to a multiple of 8; the first
    // limb holds the digits from the order down to it.
    const std::int64_t limbExponent = (order >= 0 ? order / 8 : -((-order + 7) / 8)) * 8;
    const int leadingDigits = static_cast<int>(order - limbExponent) + 1;
    std::uint32_t* const limb = decFloatLayout::limbs(out);
    digitStream digits(first, runEnd, nextBegin, fractionEnd);
    limb[0] = digits.take(leadingDigits);
    // The limbs after the digits are still the zeros of a new number.
    for (int i = 1; i < limbCount && !digits.exhausted(); ++i) limb[i] = digits.take(8);
    decFloatLayout::exponent(out) = static_cast<std::int32_t>(limbExponent);
    decFloatLayout::negative(out) = negative;
    return true;
}

}  // namespace numora
