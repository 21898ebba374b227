// The fast writer: the text that the library's str makes of a number, built
// from its limbs without a stream or a locale, in one allocation.
//
// It follows str step by step, quirks included: the digits it takes from the
// limbs, where it rounds (ties to even only when every later digit, read or
// not, is zero), the carry of a run of nines, the bare zero of a value that
// rounds away in the fixed layout, and then the layout of the digits
// (positional or scientific, padding, decimal point, exponent). Where 1.74
// and the later versions differ, `legacyText` selects 1.74's way:
// - digit count 0 stands for all digits (at least 16) in every layout; later
//   versions keep 0 in the fixed layout;
// - the fixed layout always shows a decimal point; later versions drop it
//   when no decimals follow and showpoint is not set;
// - when the fixed layout keeps no digit before the rounding position, 1.74
//   first pads with as many zeros as the digit count; later versions pad only
//   for a count other than 0, and otherwise round at the first digit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>

#include <boost/multiprecision/detail/number_base.hpp>

#include "tables/dec_float_layout.hpp"
#include "tables/decimal_text.hpp"

namespace numora {
namespace fastText {

inline constexpr bool legacyText = BOOST_VERSION < 108100;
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
};

// The digits that the layout step receives: `length` digits followed by
// `zeros` zeros of padding, read by position.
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

// The layout step of str: sign, rounding already done, digits laid out
// positionally or in scientific form. The digits are `length` characters and
// then `trailingZeros` zeros that were counted rather than written. `digits`
// is str's digit count as given.
inline void layOutDigits(textPieces& out, const char* digitText, std::int64_t length, std::int64_t trailingZeros,
                         bool negative, std::int64_t exponent, std::int64_t digits, std::ios_base::fmtflags flags,
                         bool isZero, char* exponentBuffer) {
    const bool scientific = (flags & std::ios_base::scientific) == std::ios_base::scientific;
    const bool fixed = (flags & std::ios_base::fixed) == std::ios_base::fixed;
    const bool showpoint = (flags & std::ios_base::showpoint) == std::ios_base::showpoint;
    const bool showpos = (flags & std::ios_base::showpos) == std::ios_base::showpos;

    if (negative)
        out.text("-", 1);
    else if (showpos)
        out.text("+", 1);

    if (digits == 0 && (legacyText || !fixed)) digits = std::max<std::int64_t>(length + trailingZeros, 16);

    const bool allZeros =
        isZero || std::all_of(digitText, digitText + length, [](char c) { return c == '0'; });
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

    std::int64_t zeros = trailingZeros;
    if (!fixed && !scientific && !showpoint) {
        zeros = 0;
        while (digitText[length - 1] == '0') --length;
    } else if (!fixed || exponent >= 0) {
        zeros += std::max<std::int64_t>(digits - (length + trailingZeros) + (scientific ? 1 : 0), 0);
    }
    const paddedDigits text{digitText, length, zeros};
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
    char* e = exponentBuffer;
    *e++ = 'e';
    *e++ = exponent < 0 ? '-' : '+';
    const std::uint64_t magnitude =
        exponent < 0 ? static_cast<std::uint64_t>(-exponent) : static_cast<std::uint64_t>(exponent);
    for (int i = decimalLength(magnitude); i < BOOST_MP_MIN_EXPONENT_DIGITS; ++i) *e++ = '0';
    e = writeUnsigned(e, magnitude);
    out.text(exponentBuffer, e - exponentBuffer);
}

}  // namespace fastText

template <unsigned Digits>
bool formatFromLimbs(const levelNumber<Digits>& x, std::streamsize requestedDigits, std::ios_base::fmtflags flags,
                     std::string& out) {
    using namespace fastText;
    if (requestedDigits < 0 || requestedDigits > maxFastDigits) return false;
    const bool fixed = (flags & std::ios_base::fixed) != 0;
    const bool scientific = (flags & std::ios_base::scientific) != 0;
    const bool negative = decFloatLayout::negative(x);
    if ((x.backend().isinf)()) {
        out = negative ? "-inf" : (flags & std::ios_base::showpos) ? "+inf" : "inf";
        return true;
    }
    if ((x.backend().isnan)()) {
        out = "nan";
        return true;
    }
    // formatDecimal's fixed layout for digit count 0.
    const std::int64_t digits =
        requestedDigits == 0 && fixed ? fixedDecimalsForAllDigits(x) : requestedDigits;

    constexpr int limbCount = decFloatLayout::limbCount<Digits>;
    constexpr std::int64_t storedDigits = std::int64_t(limbCount) * decFloatLayout::limbDigits;
    const std::uint32_t* const limb = decFloatLayout::limbs(x);
    if (limb[0] >= limbLimit) return false;
    const bool isZero = limb[0] == 0;
    std::int64_t exponent = isZero ? 0 : decFloatLayout::exponent(x) + decimalLength(limb[0]) - 1;

    // How many digits str keeps before it rounds.
    std::int64_t kept = digits;
    if (kept == 0 && (legacyText || !fixed)) kept = storedDigits;
    if (fixed)
        kept += exponent + 1;
    else if (scientific)
        ++kept;
    const int limbsShown = kept >= 0 ? static_cast<int>(std::min<std::int64_t>(kept / 8 + 2, limbCount)) : 0;

    textPieces pieces;
    char exponentBuffer[32];
    // Nothing kept before the point in the fixed layout: str pads the digits
    // with as many zeros as were asked for and rounds at the first digit.
    bool roundsAtFirstDigit = false;
    if (kept == 0) {
        kept -= exponent + 1;
        roundsAtFirstDigit = legacyText || kept != 0;
    }
    if (kept < 0) {
        fastText::layOutDigits(pieces, "0", 1, 0, negative, 0, kept - exponent - 1, flags, isZero, exponentBuffer);
        pieces.writeTo(out);
        return true;
    }

    // str's digits: the first limb without leading zeros, then eight digits
    // for each further limb shown. The zero limbs at the end are only counted.
    int lastNonZero = limbsShown - 1;
    while (lastNonZero >= 4 && (limb[lastNonZero] | limb[lastNonZero - 1] | limb[lastNonZero - 2] |
                                limb[lastNonZero - 3]) == 0)
        lastNonZero -= 4;
    while (lastNonZero > 0 && limb[lastNonZero] == 0) --lastNonZero;
    char shown[storedDigits + 16];
    char* end = writeUnsigned(shown, limb[0]);
    for (int i = 1; i <= lastNonZero; ++i) {
        if (limb[i] >= limbLimit) return false;
        end = writeEightDigits(end, limb[i]);
    }
    const std::int64_t written = end - shown;
    const std::int64_t shownLength = written + std::int64_t(8) * (limbsShown - 1 - lastNonZero);
    const auto restIsZero = [&](std::int64_t from) {
        return std::all_of(shown + std::min(from, written), end, [](char c) { return c == '0'; }) &&
               std::all_of(limb + limbsShown, limb + limbCount, [](std::uint32_t l) { return l == 0; });
    };

    const char* digitText = shown;
    std::int64_t length = written;
    std::int64_t trailingZeros = shownLength - written;
    if (roundsAtFirstDigit) {
        trailingZeros = 0;
        // The padded text's kept digits are all zeros; rounding up turns the
        // last one into 1, which becomes the only digit, one place higher.
        bool up = shown[0] >= '5';
        if (shown[0] == '5' && restIsZero(1)) up = false;
        length = up ? 1 : 0;
        if (up) {
            digitText = "1";
            ++exponent;
        }
    } else if (shownLength > kept) {
        // Only a written digit can round up.
        const char next = kept < written ? shown[kept] : '0';
        bool up = next >= '5';
        if (next == '5') {
            const int previous = kept == 0 ? 0 : shown[kept - 1] - '0';
            if ((previous & 1) == 0 && restIsZero(kept + 1)) up = false;
        }
        length = std::min(kept, written);
        trailingZeros = kept - length;
        if (up) {
            if (kept == 0) {
                digitText = "1";
                length = 1;
                ++exponent;
            } else {
                std::int64_t i = kept - 1;
                while (i && shown[i] == '9') shown[i--] = '0';
                if (i == 0 && shown[0] == '9') {
                    shown[0] = '1';
                    ++exponent;
                } else {
                    ++shown[i];
                }
            }
        }
    }
    fastText::layOutDigits(pieces, digitText, length, trailingZeros, negative, exponent, digits, flags, isZero,
                           exponentBuffer);
    pieces.writeTo(out);
    return true;
}

}  // namespace numora
