// The fast reader of plain decimal texts: an optional sign, digits with at
// most one decimal point, and an optional exponent of at most seven digits,
// as scanDecimal (decimal_syntax.hpp) finds them. It fills the limbs as the
// library's reader does: the first limb holds the first 1 to 8 significant
// digits, so that the exponent is a multiple of 8; digits beyond the last
// limb are dropped. Every other text (the words of the special values,
// anything the syntax refuses, longer exponents) is left to the library,
// which also owns the refusal message.
#pragma once

#include <cstdint>
#include <cstring>

#include "decimal_text/dec_float_layout.hpp"
#include "decimal_text/decimal_syntax.hpp"

namespace numora {
namespace fastText {

// Exponents of up to seven digits, and numbers whose first digit lies within
// +-2^25 decimal places, are far inside the library's range of +-2^26: no
// overflow, underflow or exponent arithmetic at its edges.
inline constexpr int maxExponentDigits = 7;
inline constexpr std::int64_t maxOrder = std::int64_t(1) << 25;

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
    const decimalSyntax::scannedDecimal scan = decimalSyntax::scanDecimal(text);
    if (scan.kind != decimalSyntax::decimalKind::number || scan.exponentDigits > maxExponentDigits) return false;
    // Nothing but zeros: the library's zero, positive whatever the sign.
    if (!scan.firstNonzero) return true;

    // The digits from the first significant one: the rest of its run, then
    // the fraction's run if it started before the point.
    const bool startsBeforePoint = scan.firstNonzero < scan.integerEnd;
    const char* const runEnd = startsBeforePoint ? scan.integerEnd : scan.fractionEnd;
    const char* const nextBegin = startsBeforePoint ? scan.fractionBegin : scan.fractionEnd;
    const std::int64_t order = scan.firstNonzeroPlace + scan.exponent;
    if (order < -maxOrder || order > maxOrder) return false;

    // The exponent is the order rounded down to a multiple of 8; the first
    // limb holds the digits from the order down to it.
    const std::int64_t limbExponent = (order >= 0 ? order / 8 : -((-order + 7) / 8)) * 8;
    const int leadingDigits = static_cast<int>(order - limbExponent) + 1;
    std::uint32_t* const limb = decFloatLayout::limbs(out);
    digitStream digits(scan.firstNonzero, runEnd, nextBegin, scan.fractionEnd);
    limb[0] = digits.take(leadingDigits);
    // The limbs after the digits are still the zeros of a new number.
    for (int i = 1; i < limbCount && !digits.exhausted(); ++i) limb[i] = digits.take(8);
    decFloatLayout::exponent(out) = static_cast<std::int32_t>(limbExponent);
    decFloatLayout::negative(out) = scan.negative;
    return true;
}

}  // namespace numora
