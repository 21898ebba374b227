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

#include "tables/fast_decimal_text.hpp"
#include "tables/levels.hpp"

namespace numora {

// The decimal syntax: an optional sign, then digits with at most one decimal
// point (at least one digit), optionally "e" or "E" with an optional sign and
// digits; or inf, INF, infinity, INFINITY; or any text that begins with nan, NAN
// or NaN.
bool isDecimalText(const char* text);

std::runtime_error unreadableDecimal(const char* text);

// Reads a number of the level from a text that ends at its first NUL, with the
// library's own reader only. Any text outside the syntax, or one the library
// cannot hold, is refused with std::runtime_error
// "Unable to parse the string \"...\" as a floating point value."
template <class T>
T libraryReadDecimal(const char* text) {
    if (!isDecimalText(text)) throw unreadableDecimal(text);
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

// The text of a number with the library's own str only.
template <unsigned Digits>
std::string libraryFormatDecimal(const boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>& x,
                                 std::streamsize digits, std::ios_base::fmtflags flags) {
    const bool fixedOnly = (flags & std::ios_base::fixed) && !(flags & std::ios_base::scientific);
    if (digits == 0 && fixedOnly && boost::multiprecision::isfinite(x))
        return x.str(fixedDecimalsForAllDigits(x), flags);
    return x.str(digits, flags);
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
