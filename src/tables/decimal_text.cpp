#include "tables/decimal_text.hpp"

#include <cstddef>
#include <cstring>

namespace numora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

decimalTextPlan planDecimalReading(const char* text, std::int64_t exponentMin, std::int64_t exponentMax,
                                   std::int64_t maxExponent10) {
    const decimalTextPlan refused{decimalReading::refused, false};
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (startsWith(p, "nan") || startsWith(p, "NAN") || startsWith(p, "NaN"))
        return {decimalReading::notANumber, negative};
    for (const char* word : {"inf", "INF", "infinity", "INFINITY"})
        if (std::strcmp(p, word) == 0) return {decimalReading::byLibrary, negative};

    // The mantissa, and where its first nonzero digit stands relative to the point.
    const char* const integerDigits = p;
    while (isDigit(*p)) ++p;
    const char* const point = p;
    if (*p == '.') ++p;
    const char* const fractionDigits = p;
    while (isDigit(*p)) ++p;
    if (point == integerDigits && p == fractionDigits) return refused;
    const char* firstNonzero = nullptr;
    for (const char* q = integerDigits; q < p && !firstNonzero; ++q)
        if (*q != '0' && *q != '.') firstNonzero = q;

    // The exponent, read without overflow: once beyond the exponent type it
    // only needs to be known as refused.
    std::int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return refused;
        const std::int64_t limit = negativeExponent ? -exponentMin : exponentMax;
        std::int64_t magnitude = 0;
        bool beyondLimit = false;
        for (; isDigit(*p); ++p) {
            if (!beyondLimit) magnitude = magnitude * 10 + (*p - '0');
            if (magnitude > limit) beyondLimit = true;
        }
        if (beyondLimit) return refused;
        exponent = negativeExponent ? -magnitude : magnitude;
    }
    if (*p != '\0') return refused;
    if (!firstNonzero) return {decimalReading::byLibrary, negative};

    // Decimal exponent of the first nonzero digit: the exponent fits the
    // exponent type and the offset the text's length, so the sum cannot overflow.
    const std::ptrdiff_t offset = firstNonzero < point ? point - firstNonzero - 1 : -(firstNonzero - point);
    const std::int64_t leading = exponent + offset;
    if (leading > 2 * maxExponent10) return {decimalReading::infinite, negative};
    if (leading < -2 * maxExponent10) return {decimalReading::vanishing, negative};
    return {decimalReading::byLibrary, negative};
}

std::runtime_error unreadableDecimal(const char* text) {
    return std::runtime_error(std::string("Unable to parse the string \"") + text +
                              "\" as a floating point value.");
}

}  // namespace numora
