// The one scanner of the decimal syntax. planDecimalReading (decimal_text.cpp)
// decides from its result how the library is to read a text, and the fast
// reader (fast_decimal_reader.hpp) takes the digits from it.
//
// The syntax: an optional sign, then digits with at most one decimal point
// (at least one digit), optionally "e" or "E" with an optional sign and at
// least one digit; or, after the sign, one of the words inf, INF, infinity,
// INFINITY; or any text whose first three characters after the sign are nan,
// NAN or NaN.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace numora {
namespace decimalSyntax {

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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

// What a text is.
enum class decimalKind {
    outside,     // outside the syntax
    number,      // digits, point and exponent
    notANumber,  // begins with nan, NAN or NaN after the sign
    infinity,    // inf, INF, infinity or INFINITY after the sign
};

// What a text holds. The fields after `negative` describe a number: they
// hold only where `kind` is number.
struct scannedDecimal {
    decimalKind kind = decimalKind::outside;
    bool negative = false;
    // The digits before the point end at integerEnd; those after it run from
    // fractionBegin to fractionEnd. Either run may be empty.
    const char* integerEnd;
    const char* fractionBegin;
    const char* fractionEnd;
    // The first nonzero digit (null when every digit is 0), and its place
    // before the exponent: 0 for units, 1 for tens, -1 for tenths.
    const char* firstNonzero;
    std::int64_t firstNonzeroPlace;
    // The exponent: how many digits it was written with (leading zeros too),
    // and its value, held at +-exponentBound beyond that.
    std::int64_t exponentDigits;
    std::int64_t exponent;
};

// Far beyond any exponent a number type holds, and far below the overflow of
// 64 bits.
inline constexpr std::int64_t exponentBound = 1000000000000000000;

inline bool startsWith(const char* text, const char* prefix, std::size_t length) {
    return std::strncmp(text, prefix, length) == 0;
}

// The kind of a text that holds no digits: one of the words, or outside.
inline decimalKind wordKind(const char* p) {
    if (startsWith(p, "nan", 3) || startsWith(p, "NAN", 3) || startsWith(p, "NaN", 3))
        return decimalKind::notANumber;
    for (const char* infinity : {"inf", "INF", "infinity", "INFINITY"})
        if (std::strcmp(p, infinity) == 0) return decimalKind::infinity;
    return decimalKind::outside;
}

inline scannedDecimal scanDecimal(const char* text) {
    scannedDecimal scan;
    const char* const end = text + std::strlen(text);
    const char* p = text;
    if (*p == '-' || *p == '+') scan.negative = *p++ == '-';

    const char* const integerBegin = p;
    p = skipDigits(p, end);
    scan.integerEnd = scan.fractionBegin = scan.fractionEnd = p;
    if (*p == '.') {
        scan.fractionBegin = ++p;
        p = scan.fractionEnd = skipDigits(p, end);
    }
    if (integerBegin == scan.integerEnd && scan.fractionBegin == scan.fractionEnd) {
        // No digit: the words stand right after the sign.
        if (p == integerBegin) scan.kind = wordKind(p);
        return scan;
    }

    scan.exponentDigits = 0;
    scan.exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+') negativeExponent = *p++ == '-';
        const char* const exponentBegin = p;
        std::int64_t magnitude = 0;
        for (; isDigit(*p); ++p)
            magnitude = magnitude < exponentBound / 10 ? magnitude * 10 + (*p - '0') : exponentBound;
        scan.exponentDigits = p - exponentBegin;
        if (scan.exponentDigits == 0) return scan;
        scan.exponent = negativeExponent ? -magnitude : magnitude;
    }
    if (p != end) return scan;
    scan.kind = decimalKind::number;

    const char* first = integerBegin;
    while (first != scan.integerEnd && *first == '0') ++first;
    if (first != scan.integerEnd) {
        scan.firstNonzero = first;
        scan.firstNonzeroPlace = scan.integerEnd - first - 1;
        return scan;
    }
    first = scan.fractionBegin;
    while (first != scan.fractionEnd && *first == '0') ++first;
    scan.firstNonzero = first != scan.fractionEnd ? first : nullptr;
    scan.firstNonzeroPlace = -(first - scan.fractionBegin) - 1;
    return scan;
}

}  // namespace decimalSyntax
}  // namespace numora
