// Reading and writing decimal text for every level, with one behaviour whatever
// version of the number library is installed: versions differ in what they
// accept, in how they refuse a text, and in the fixed layout with digit count 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <ios>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "decimal_text/boost_release.hpp"
#include "decimal_text/fast_decimal_text.hpp"
#include "tables/levels.hpp"

namespace numora {

// How a text is to be read, decided before the number library sees it. The
// library keeps decimal exponents in a signed integer type: it refuses an
// exponent text that does not fit that type, and its own exponent arithmetic
// overflows on values far outside its range, so those values are settled here.
enum class decimalReading {
    refused,    // outside the decimal syntax, or its exponent does not fit the type
    notANumber, // begins with nan, NAN or NaN after an optional sign
    infinite,   // far above the largest value of the level
    vanishing,  // nonzero, but far below the smallest value of the level: reads as 0
    byLibrary,  // everything else, which the library reads soundly
};

struct decimalTextPlan {
    decimalReading reading;
    bool negative;
};

// The decimal syntax is scanDecimal's (decimal_syntax.hpp), with an exponent
// whose value lies in [exponentMin, exponentMax]. A value whose leading digit
// stands more than twice maxExponent10 decimal places from the point is far
// outside the range.
decimalTextPlan planDecimalReading(const char* text, std::int64_t exponentMin, std::int64_t exponentMax,
                                   std::int64_t maxExponent10);

std::runtime_error unreadableDecimal(const char* text);

// Reads a number of the level from a text that ends at its first NUL: the
// complete reading, on the number library's reader, that any faster reader must
// match. Any text outside the syntax, or one the library cannot hold, is
// refused with std::runtime_error
// "Unable to parse the string \"...\" as a floating point value."
template <class T>
T libraryReadDecimal(const char* text) {
    using exponentType = typename T::backend_type::exponent_type;
    const decimalTextPlan plan =
        planDecimalReading(text, std::numeric_limits<exponentType>::min(), std::numeric_limits<exponentType>::max(),
                           std::numeric_limits<T>::max_exponent10);
    switch (plan.reading) {
        case decimalReading::refused:
            throw unreadableDecimal(text);
        case decimalReading::notANumber:
            return std::numeric_limits<T>::quiet_NaN();
        case decimalReading::infinite:
            return plan.negative ? T(-std::numeric_limits<T>::infinity()) : std::numeric_limits<T>::infinity();
        case decimalReading::vanishing:
            return T(0);
        case decimalReading::byLibrary:
            break;
    }
    try {
        return T(text);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        throw unreadableDecimal(text);
    }
}

// Number of decimals that the fixed layout with digit count 0 shows: every
// digit the number's limbs hold, the value's own digits rounded where the level
// ends, never fewer than the positions up to the first significant digit.
template <unsigned Digits>
std::streamsize fixedDecimalsForAllDigits(
    const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>& x) {
    using numberType = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>;
    // Every digit the limbs hold: the library's max_digits10 on every version.
    const std::int64_t totalDigits = std::numeric_limits<numberType>::max_digits10;
    const std::int64_t exponent = x.is_zero() ? 0 : static_cast<std::int64_t>(x.backend().order());
    // The leading limb holds 1 to 8 digits, according to where the exponent
    // falls within a limb; every further limb holds 8.
    const std::int64_t leadingDigits = ((exponent % 8) + 8) % 8 + 1;
    const std::int64_t storedDigits = leadingDigits + totalDigits - 8;
    if (exponent >= 0) return storedDigits;
    // Below 1 the layout rounds to totalDigits decimals, that is to `kept`
    // significant digits, and then counts decimals from the rounded exponent.
    const std::int64_t kept = totalDigits + exponent + 1;
    if (kept < 0 || kept >= storedDigits) return totalDigits;
    const numberType magnitude = boost::multiprecision::abs(x);
    if (kept == 0) {
        // Only the first digit lies beyond the last place: above half a unit
        // it rounds to that unit; otherwise the library writes a bare zero
        // with 16 decimals.
        const numberType half("5e" + std::to_string(exponent));
        return magnitude > half ? totalDigits : 16;
    }
    // A value whose kept digits are all nines and round up becomes the next
    // power of ten, so it shows one decimal fewer; ties round up, as 9 is odd.
    const numberType nines("9e" + std::to_string(exponent));
    if (magnitude < nines) return totalDigits;
    const numberType carryFrom(std::string(static_cast<std::size_t>(kept), '9') + "5e" +
                               std::to_string(exponent - kept));
    return magnitude >= carryFrom ? totalDigits - 1 : totalDigits;
}

// The library adds the decimal exponent and lengths of text to the digit count
// in 64-bit signed arithmetic, which overflows for counts near the type's
// limits. Such a count asks for a text far longer than any string can hold, as
// does every count beyond a few billion digits, so it is moved to where that
// arithmetic stays within range and behaves like every other such count.
inline std::streamsize digitCountWithinLibraryRange(std::streamsize digits) {
    constexpr std::streamsize headroom = std::streamsize(1) << 32;
    constexpr std::streamsize largest = std::numeric_limits<std::streamsize>::max() - headroom;
    constexpr std::streamsize smallest = std::numeric_limits<std::streamsize>::min() + headroom;
    return digits > largest ? largest : digits < smallest ? smallest : digits;
}

// Writes a number of the level as text: the complete writing, on the number
// library's str, that any faster writer must match.
template <unsigned Digits>
std::string libraryFormatDecimal(
    const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>& x, std::streamsize digits,
    std::ios_base::fmtflags flags) {
    // Digit count 0 shows every stored digit in the fixed layout too, also with
    // scientific set beside fixed, where releases without legacyText keep no
    // decimal at all.
    if (digits == 0 && (flags & std::ios_base::fixed) && boost::multiprecision::isfinite(x))
        return x.str(fixedDecimalsForAllDigits(x), flags);
    // Scientific layout with digit count -1 keeps no digit of the mantissa.
    // For a value from 0.1 up to 1, older releases then read before the start
    // of their own text (to break a tie at 0.5, and to drop leading zeros).
    // Their outcome does not depend on what they read: an out_of_range error
    // where the value rounds up, else the length_error of a zero padded to -1
    // digits. The same outcomes are reached without the read.
    if constexpr (boostRelease::scientificWithoutDigitsReadsOutside) {
        const bool scientificOnly = (flags & std::ios_base::scientific) && !(flags & std::ios_base::fixed);
        if (digits == -1 && scientificOnly && boost::multiprecision::isfinite(x) && !x.is_zero() &&
            x.backend().order() == -1) {
            using numberType = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>;
            const numberType half = numberType(5) / 10;
            if (boost::multiprecision::abs(x) > half) {
                // Rounds up with no tie to break, and fails before dropping zeros.
                const numberType roundsUp = numberType(6) / 10;
                return (x.sign() < 0 ? numberType(-roundsUp) : roundsUp).str(-1, flags);
            }
            return std::string().append(std::string::npos, '0');
        }
    }
    return x.str(digitCountWithinLibraryRange(digits), flags);
}

// The seams: every number read from text and every result text passes here.
// The fast reader and writer answer where they apply; the library answers
// everything else, and everything when the fast paths are off.

template <class T>
T readDecimal(const char* text) {
    if constexpr (hasFastText<T>::value) {
        constexpr unsigned digits = fastTextDigits<T>::value;
        if (!fastText::libraryOnly.load(std::memory_order_relaxed) && fastTextWorks<digits>()) {
            T x;
            if (fastReadDecimal<digits>(text, x)) return x;
        }
    }
    return libraryReadDecimal<T>(text);
}

template <unsigned Digits>
std::string formatDecimal(const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>& x,
                          std::streamsize digits, std::ios_base::fmtflags flags) {
    if constexpr (hasFastText<levelNumber<Digits>>::value) {
        if (!fastText::libraryOnly.load(std::memory_order_relaxed) && fastTextWorks<Digits>()) {
            std::string text;
            if (fastFormatDecimal<Digits>(x, digits, flags, text)) return text;
        }
    }
    return libraryFormatDecimal(x, digits, flags);
}

#define NUMORA_DECLARE_FORMAT_DECIMAL(D)                                                                 \
    extern template std::string libraryFormatDecimal<D>(const levelNumber<D>&, std::streamsize,         \
                                                        std::ios_base::fmtflags);                       \
    extern template std::string formatDecimal<D>(const levelNumber<D>&, std::streamsize, std::ios_base::fmtflags);
NUMORA_FOR_EACH_LEVEL(NUMORA_DECLARE_FORMAT_DECIMAL)
#undef NUMORA_DECLARE_FORMAT_DECIMAL

}  // namespace numora
