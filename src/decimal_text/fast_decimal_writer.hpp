// The fast writer: the text that the library's str makes of a number, built
// from its limbs without a stream or a locale, in one allocation.
//
// It follows str step by step, quirks included, in three steps:
// 1. the digits of the limbs (limbDigits);
// 2. the rounding (roundAtFirstDigit, roundAfterKept): ties to even only when
//    every later digit, read or not, is zero, the carry of a run of nines, the
//    bare zero of a value that rounds away in the fixed layout;
// 3. the layout (layOut): positional or scientific, padding, decimal point,
//    exponent.
// Where older and later releases differ, boostRelease::legacyText selects the
// older way:
// - digit count 0 stands for all digits (at least 16) in every layout; later
//   releases keep 0 in the fixed layout;
// - the fixed layout always shows a decimal point; later releases drop it
//   when no decimals follow and showpoint is not set;
// - when the fixed layout keeps no digit before the rounding position, older
//   releases first pad with as many zeros as the digit count; later releases
//   pad only for a count other than 0, and otherwise round at the first digit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>

#include <boost/multiprecision/detail/number_base.hpp>

#include "decimal_text/boost_release.hpp"
#include "decimal_text/dec_float_layout.hpp"
#include "decimal_text/decimal_text.hpp"

namespace numora {
namespace fastText {

using boostRelease::legacyText;
inline constexpr std::uint32_t limbLimit = 100000000u;

struct twoDigits {
    char pairs[200];
    constexpr twoDigits() : pairs() {
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr twoDigits digitPairs{};

// A limb below 10^8 as exactly eight digits.
inline char* writeEightDigits(char* p, std::uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Two halves of four digits in 32-bit lanes, then four pairs in 16-bit
    // lanes, then one digit a byte, the first digit in the lowest byte.
    const std::uint64_t halves = (v / 10000) | (std::uint64_t(v % 10000) << 32);
    const std::uint64_t high = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = ((halves - 100 * high) << 16) + high;
    std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    tens += (pairs - 10 * tens) << 8;
    tens += 0x3030303030303030ULL;
    std::memcpy(p, &tens, 8);
#else
    const std::uint32_t high = v / 10000, low = v % 10000;
    std::memcpy(p, digitPairs.pairs + 2 * (high / 100), 2);
    std::memcpy(p + 2, digitPairs.pairs + 2 * (high % 100), 2);
    std::memcpy(p + 4, digitPairs.pairs + 2 * (low / 100), 2);
    std::memcpy(p + 6, digitPairs.pairs + 2 * (low % 100), 2);
#endif
    return p + 8;
}

inline int decimalLength(std::uint64_t v) {
    int length = 1;
    while (v >= 10) {
        v /= 10;
        ++length;
    }
    return length;
}

// v in decimal without leading zeros ("0" for zero).
inline char* writeUnsigned(char* p, std::uint64_t v) {
    const int length = decimalLength(v);
    for (int i = length - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return p + length;
}

// A text assembled from a few pieces (runs of characters and runs of one
// repeated character), written into its string in one go.
class textPieces {
public:
    void text(const char* p, std::int64_t length) {
        if (length > 0) add({p, static_cast<std::size_t>(length), '\0'});
    }
    void text(const char* p) { text(p, static_cast<std::int64_t>(std::strlen(p))); }
    void repeat(char c, std::int64_t count) {
        if (count > 0) add({nullptr, static_cast<std::size_t>(count), c});
    }
    // The exponent as str writes it: e, its sign, and at least
    // BOOST_MP_MIN_EXPONENT_DIGITS digits.
    void exponent(std::int64_t e) {
        char* p = exponentText_;
        *p++ = 'e';
        *p++ = e < 0 ? '-' : '+';
        const std::uint64_t magnitude = e < 0 ? static_cast<std::uint64_t>(-e) : static_cast<std::uint64_t>(e);
        for (int i = decimalLength(magnitude); i < BOOST_MP_MIN_EXPONENT_DIGITS; ++i) *p++ = '0';
        p = writeUnsigned(p, magnitude);
        text(exponentText_, p - exponentText_);
    }
    void writeTo(std::string& out) const {
        out.resize(total_);
        char* p = &out[0];
        for (int i = 0; i < count_; ++i) {
            if (items_[i].text)
                std::memcpy(p, items_[i].text, items_[i].length);
            else
                std::memset(p, items_[i].fill, items_[i].length);
            p += items_[i].length;
        }
    }

private:
    struct piece {
        const char* text;
        std::size_t length;
        char fill;
    };
    void add(const piece& item) {
        items_[count_++] = item;
        total_ += item.length;
    }
    piece items_[16];
    int count_ = 0;
    std::size_t total_ = 0;
    char exponentText_[32];
};

// The positions that the steps count, on the digits of the limbs shown. For
// limbs 12 | 34500000 | 00000000 | 00000000 and 12 digits kept, the first
// kept / 8 + 2 = 3 limbs are shown:
//
//     1 2 3 4 5 0 0 0 0 0 0 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0 0
//     <---- written ---->                     made as characters
//     <------------- shown ------------->     written + zero limbs, counted
//     <------- kept -------->                 str rounds after these
//     the limb after | is not shown: it is read for ties only
//
// The layout then receives min(kept, written) = 10 digits and kept - 10 = 2
// trailing zeros.

// Step 1. str's digits: the first limb without leading zeros, then eight
// digits for each further limb shown. The zero limbs at the end of those
// shown are only counted.
template <int LimbCount>
class limbDigits {
public:
    // False where a limb is not below 10^8: a number the writer leaves alone.
    bool read(const std::uint32_t* limb, int limbsShown) {
        limb_ = limb;
        limbsShown_ = limbsShown;
        // Eight limbs at a time past the zero limbs at the end: a short value
        // at a high level has over a thousand.
        int lastNonZero = limbsShown - 1;
        while (lastNonZero >= 8) {
            std::uint32_t any = 0;
            for (int i = 0; i < 8; ++i) any |= limb[lastNonZero - i];
            if (any != 0) break;
            lastNonZero -= 8;
        }
        while (lastNonZero > 0 && limb[lastNonZero] == 0) --lastNonZero;
        char* end = writeUnsigned(text, limb[0]);
        for (int i = 1; i <= lastNonZero; ++i) {
            if (limb[i] >= limbLimit) return false;
            end = writeEightDigits(end, limb[i]);
        }
        written = end - text;
        shown = written + std::int64_t(8) * (limbsShown - 1 - lastNonZero);
        return true;
    }

    // True when every digit from position `from` on is zero, in the limbs not
    // shown too.
    bool restIsZero(std::int64_t from) const {
        return std::all_of(text + std::min(from, written), text + written, [](char c) { return c == '0'; }) &&
               std::all_of(limb_ + limbsShown_, limb_ + LimbCount, [](std::uint32_t l) { return l == 0; });
    }

    char text[LimbCount * 8 + 16];
    std::int64_t written = 0;
    std::int64_t shown = 0;

private:
    const std::uint32_t* limb_ = nullptr;
    int limbsShown_ = 0;
};

// A number as the layout receives it, rounding done: `length` characters of
// `text`, then `trailingZeros` zeros that were counted rather than written;
// `exponent` is the decimal exponent of the first digit.
struct roundedNumber {
    bool negative;
    bool isZero;
    const char* text;
    std::int64_t length;
    std::int64_t trailingZeros;
    std::int64_t exponent;
};

// Step 2, where the fixed layout keeps nothing before the rounding position:
// str pads the digits with zeros and rounds at the first digit. The kept
// digits are all zeros; rounding up turns the last into 1, which becomes the
// only digit, one place higher.
template <int LimbCount>
void roundAtFirstDigit(roundedNumber& number, const limbDigits<LimbCount>& digits) {
    const char first = digits.text[0];
    const bool up = first > '5' || (first == '5' && !digits.restIsZero(1));
    number.trailingZeros = 0;
    number.length = up ? 1 : 0;
    if (up) {
        number.text = "1";
        ++number.exponent;
    }
}

// Step 2, otherwise: str keeps `kept` digits and rounds on the next, ties to
// even. Only a written digit can round up; a carry runs through the nines.
template <int LimbCount>
void roundAfterKept(roundedNumber& number, limbDigits<LimbCount>& digits, std::int64_t kept) {
    char* const text = digits.text;
    const char next = kept < digits.written ? text[kept] : '0';
    bool up = next >= '5';
    if (next == '5') {
        const int previous = kept == 0 ? 0 : text[kept - 1] - '0';
        if ((previous & 1) == 0 && digits.restIsZero(kept + 1)) up = false;
    }
    number.length = std::min(kept, digits.written);
    number.trailingZeros = kept - number.length;
    if (!up) return;
    if (kept == 0) {
        number.text = "1";
        number.length = 1;
        ++number.exponent;
        return;
    }
    std::int64_t i = kept - 1;
    while (i && text[i] == '9') text[i--] = '0';
    if (i == 0 && text[0] == '9') {
        text[0] = '1';
        ++number.exponent;
    } else {
        ++text[i];
    }
}

// What str was asked for: its digit count as given and the flags that matter.
struct layoutRequest {
    std::int64_t digits;
    bool fixed;
    bool scientific;
    bool showpoint;
    bool showpos;

    layoutRequest(std::int64_t digitCount, std::ios_base::fmtflags flags)
        : digits(digitCount),
          fixed((flags & std::ios_base::fixed) != 0),
          scientific((flags & std::ios_base::scientific) != 0),
          showpoint((flags & std::ios_base::showpoint) != 0),
          showpos((flags & std::ios_base::showpos) != 0) {}
};

// The digits that the layout places: `length` digits followed by `zeros`
// zeros of padding, read by position.
struct paddedDigits {
    const char* digits;
    std::int64_t length;
    std::int64_t zeros;

    std::int64_t size() const { return length + zeros; }
    void appendRange(textPieces& out, std::int64_t from, std::int64_t to) const {
        if (from < length) out.text(digits + from, std::min(to, length) - from);
        out.repeat('0', to - std::max(from, length));
    }
};

// Step 3. str's layout: sign, then the digits positionally or in scientific
// form.
inline void layOut(textPieces& out, roundedNumber number, const layoutRequest& request) {
    const bool fixed = request.fixed, scientific = request.scientific, showpoint = request.showpoint;
    const std::int64_t exponent = number.exponent;
    std::int64_t digits = request.digits;

    if (number.negative)
        out.text("-", 1);
    else if (request.showpos)
        out.text("+", 1);

    if (digits == 0 && (legacyText || !fixed))
        digits = std::max<std::int64_t>(number.length + number.trailingZeros, 16);

    const bool allZeros = number.isZero || std::all_of(number.text, number.text + number.length,
                                                       [](char c) { return c == '0'; });
    if (allZeros) {
        out.text("0", 1);
        if (scientific || fixed) {
            if (legacyText || showpoint || digits > 0) out.text(".", 1);
            out.repeat('0', digits);
            if (scientific) out.text("e+00", 4);
        } else if (showpoint) {
            out.text(".", 1);
            out.repeat('0', digits - 1);
        }
        return;
    }

    std::int64_t zeros = number.trailingZeros;
    if (!fixed && !scientific && !showpoint) {
        zeros = 0;
        while (number.text[number.length - 1] == '0') --number.length;
    } else if (!fixed || exponent >= 0) {
        zeros += std::max<std::int64_t>(digits - (number.length + number.trailingZeros) + (scientific ? 1 : 0), 0);
    }
    const paddedDigits text{number.text, number.length, zeros};
    const std::int64_t size = text.size();

    if (fixed || (!scientific && exponent >= -4 && exponent < digits)) {
        const bool pointAtEnd = showpoint || (fixed && (legacyText || digits > 0));
        std::int64_t decimals = -1;  // none: no decimal point
        if (1 + exponent > size) {
            text.appendRange(out, 0, size);
            out.repeat('0', 1 + exponent - size);
            if (pointAtEnd) out.text(".", 1), decimals = 0;
        } else if (exponent + 1 < size) {
            if (exponent < 0) {
                out.text("0.", 2);
                out.repeat('0', -1 - exponent);
                text.appendRange(out, 0, size);
                decimals = -1 - exponent + size;
            } else {
                text.appendRange(out, 0, exponent + 1);
                out.text(".", 1);
                text.appendRange(out, exponent + 1, size);
                decimals = size - exponent - 1;
            }
        } else {
            text.appendRange(out, 0, size);
            if (pointAtEnd) out.text(".", 1), decimals = 0;
        }
        if (fixed && decimals >= 0) out.repeat('0', digits - decimals);
        return;
    }

    text.appendRange(out, 0, 1);
    if (showpoint || size > 1) out.text(".", 1);
    text.appendRange(out, 1, size);
    out.exponent(exponent);
}

}  // namespace fastText

template <unsigned Digits>
bool formatFromLimbs(const levelNumber<Digits>& x, std::streamsize requestedDigits, std::ios_base::fmtflags flags,
                     std::string& out) {
    using namespace fastText;
    if (requestedDigits < 0 || requestedDigits > maxFastDigits) return false;
    const bool negative = decFloatLayout::negative(x);
    if ((x.backend().isinf)()) {
        out = negative ? "-inf" : (flags & std::ios_base::showpos) ? "+inf" : "inf";
        return true;
    }
    if ((x.backend().isnan)()) {
        out = "nan";
        return true;
    }
    const bool fixed = (flags & std::ios_base::fixed) != 0;
    // formatDecimal's fixed layout for digit count 0.
    const layoutRequest request(requestedDigits == 0 && fixed ? fixedDecimalsForAllDigits(x) : requestedDigits,
                                flags);

    constexpr int limbCount = decFloatLayout::limbCount<Digits>;
    constexpr std::int64_t storedDigits = std::int64_t(limbCount) * decFloatLayout::limbDigits;
    const std::uint32_t* const limb = decFloatLayout::limbs(x);
    if (limb[0] >= limbLimit) return false;
    const bool isZero = limb[0] == 0;
    const std::int64_t exponent = isZero ? 0 : decFloatLayout::exponent(x) + decimalLength(limb[0]) - 1;

    // How many digits str keeps before it rounds.
    std::int64_t kept = request.digits;
    if (kept == 0 && (legacyText || !fixed)) kept = storedDigits;
    if (fixed)
        kept += exponent + 1;
    else if (request.scientific)
        ++kept;
    const int limbsShown = kept >= 0 ? static_cast<int>(std::min<std::int64_t>(kept / 8 + 2, limbCount)) : 0;
    // Nothing kept before the point in the fixed layout: str pads the digits
    // with as many zeros as were asked for and rounds at the first digit.
    bool roundsAtFirstDigit = false;
    if (kept == 0) {
        kept -= exponent + 1;
        roundsAtFirstDigit = legacyText || kept != 0;
    }

    textPieces pieces;
    if (kept < 0) {
        // Rounds away in the fixed layout: a bare zero.
        layOut(pieces, {negative, isZero, "0", 1, 0, 0}, layoutRequest(kept - exponent - 1, flags));
        pieces.writeTo(out);
        return true;
    }

    limbDigits<limbCount> digits;
    if (!digits.read(limb, limbsShown)) return false;
    roundedNumber number{negative, isZero, digits.text, digits.written, digits.shown - digits.written, exponent};
    if (roundsAtFirstDigit)
        roundAtFirstDigit(number, digits);
    else if (digits.shown > kept)
        roundAfterKept(number, digits, kept);
    layOut(pieces, number, request);
    pieces.writeTo(out);
    return true;
}

}  // namespace numora
