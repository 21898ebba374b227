#include "decimal_text/decimal_text.hpp"

#include "decimal_text/decimal_syntax.hpp"

namespace numora {

decimalTextPlan planDecimalReading(const char* text, std::int64_t exponentMin, std::int64_t exponentMax,
                                   std::int64_t maxExponent10) {
    using decimalSyntax::decimalKind;
    const decimalSyntax::scannedDecimal scan = decimalSyntax::scanDecimal(text);
    switch (scan.kind) {
        case decimalKind::outside: return {decimalReading::refused, false};
        case decimalKind::notANumber: return {decimalReading::notANumber, scan.negative};
        case decimalKind::infinity: return {decimalReading::byLibrary, scan.negative};
        case decimalKind::number: break;
    }
    // An exponent beyond the exponent type is refused: the library refuses it.
    const bool beyondType = scan.exponent < 0 ? scan.exponent < exponentMin : scan.exponent > exponentMax;
    if (beyondType) return {decimalReading::refused, false};
    if (!scan.firstNonzero) return {decimalReading::byLibrary, scan.negative};

    // Decimal exponent of the first nonzero digit: the exponent fits the
    // exponent type and the place the text's length, so the sum cannot overflow.
    const std::int64_t leading = scan.exponent + scan.firstNonzeroPlace;
    if (leading > 2 * maxExponent10) return {decimalReading::infinite, scan.negative};
    if (leading < -2 * maxExponent10) return {decimalReading::vanishing, scan.negative};
    return {decimalReading::byLibrary, scan.negative};
}

std::runtime_error unreadableDecimal(const char* text) {
    return std::runtime_error(std::string("Unable to parse the string \"") + text +
                              "\" as a floating point value.");
}

}  // namespace numora
