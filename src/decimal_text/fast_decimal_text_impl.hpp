// The definitions behind fast_decimal_text.hpp, and the check at first use
// that lets a level's fast paths run only after they matched the library.
// Included only by the units that instantiate a level's text
// (NUMORA_INSTANTIATE_FAST_TEXT), once per level in the program.
#pragma once

#include <ios>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "decimal_text/boost_release.hpp"
#include "decimal_text/dec_float_layout.hpp"
#include "decimal_text/decimal_text.hpp"
#include "decimal_text/fast_decimal_reader.hpp"
#include "decimal_text/fast_decimal_text.hpp"
#include "decimal_text/fast_decimal_writer.hpp"

namespace numora {
namespace fastText {

// A level's fast paths are compiled in where the build has them and the
// level's layout is as they expect. The layout is looked at only then: where
// its fields are not exposed, naming them would not compile.
template <unsigned Digits>
constexpr bool fastPathsCompiledIn() {
    if constexpr (boostRelease::fastTextCompiled)
        return decFloatLayout::layoutAsExpected<Digits>();
    else
        return false;
}
template <unsigned Digits>
inline constexpr bool compiledIn = fastPathsCompiledIn<Digits>();

// Texts and layouts that reach every step of the reader and the writer: signs
// and zeros, limb boundaries, exponents both ways, digits past the last limb,
// ties, carries through nines, values that round away or up to one unit in
// the fixed layout. Digit count 0 shows every limb, which at the highest
// levels costs the library tens of microseconds a text: only the values
// marked get those layouts.
struct checkedText {
    const char* text;
    bool withAllDigits;
};
inline const checkedText checkedTexts[] = {
    {"0", true},
    {"-0.000", false},
    {"7", false},
    {"-2.5e-3", true},
    {"123456789.123456789", false},
    {"+.000000001234567890123e-5", false},
    {"99999999.999999999999999999999999999999999999999999999999995", true},
    {"2.5", false},
    {"-3.5", false},
    {"9.95", false},
    {"5e-7", false},
    {"1E7", false},
    {"0.005", true},
    {"-0.0051", false},
    {"0.00012345678", false},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890e40", false},
};

struct checkedLayout {
    std::streamsize digits;
    std::ios_base::fmtflags flags;
};
inline const checkedLayout checkedLayouts[] = {
    {1, {}},
    {2, std::ios_base::fixed},
    {1, std::ios_base::scientific | std::ios_base::showpos},
    {5, std::ios_base::showpoint},
    {3, std::ios_base::fixed | std::ios_base::showpoint | std::ios_base::showpos},
    {20, {}},
    {60, std::ios_base::scientific | std::ios_base::showpoint},
    {0, {}},
    {0, std::ios_base::fixed},
    {0, std::ios_base::scientific},
    {0, std::ios_base::fixed | std::ios_base::scientific},
};

template <unsigned Digits>
bool matchesLibrary() {
    using T = levelNumber<Digits>;
    try {
        std::vector<std::pair<T, bool>> values;
        for (const checkedText& checked : checkedTexts) {
            T fast;
            if (!readDigitsIntoLimbs(checked.text, fast)) return false;
            const T library = libraryReadDecimal<T>(checked.text);
            if (representationOf(fast) != representationOf(library)) return false;
            values.emplace_back(library, checked.withAllDigits);
        }
        // Every limb in use: sixes, and nines that carry (read rather than
        // computed: a division costs a millisecond at the highest level).
        constexpr std::size_t storedDigits = std::numeric_limits<T>::max_digits10;
        values.emplace_back(libraryReadDecimal<T>(("0." + std::string(storedDigits + 10, '6')).c_str()), true);
        values.emplace_back(libraryReadDecimal<T>(("-9." + std::string(storedDigits + 10, '9')).c_str()), false);
        std::string fast;
        for (const auto& [value, withAllDigits] : values) {
            for (const checkedLayout& layout : checkedLayouts) {
                if (layout.digits == 0 && !withAllDigits) continue;
                if (!formatFromLimbs(value, layout.digits, layout.flags, fast)) return false;
                if (fast != libraryFormatDecimal(value, layout.digits, layout.flags)) return false;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace fastText

template <unsigned Digits>
bool fastTextWorks() {
    if constexpr (fastText::compiledIn<Digits>) {
        static const bool passed = fastText::matchesLibrary<Digits>();
        return passed;
    } else {
        return false;
    }
}

template <unsigned Digits>
bool fastReadDecimal(const char* text, levelNumber<Digits>& out) {
    if constexpr (fastText::compiledIn<Digits>)
        return readDigitsIntoLimbs(text, out);
    else
        return false;
}

template <unsigned Digits>
bool fastFormatDecimal(const levelNumber<Digits>& x, std::streamsize digits, std::ios_base::fmtflags flags,
                       std::string& out) {
    if constexpr (fastText::compiledIn<Digits>)
        return formatFromLimbs(x, digits, flags, out);
    else
        return false;
}

template <unsigned Digits>
decimalRepresentation representationOf(const levelNumber<Digits>& x) {
    decimalRepresentation representation;
    if constexpr (fastText::compiledIn<Digits>) {
        const std::uint32_t* limbs = decFloatLayout::limbs(x);
        representation.limbs.assign(limbs, limbs + decFloatLayout::limbCount<Digits>);
        representation.exponent = decFloatLayout::exponent(x);
        representation.negative = decFloatLayout::negative(x);
        representation.numberClass = decFloatLayout::numberClass(x);
        representation.limbsInUse = decFloatLayout::limbsInUse(x);
    }
    return representation;
}

}  // namespace numora

#if NUMORA_FAST_TEXT_COMPILED
#define NUMORA_EXPOSE_FAST_TEXT_LAYOUT(D) NUMORA_EXPOSE_DEC_FLOAT_LAYOUT(D)
#else
#define NUMORA_EXPOSE_FAST_TEXT_LAYOUT(D)
#endif

// The fast text of one level: its field access and its functions.
#define NUMORA_INSTANTIATE_FAST_TEXT(D)                                                                        \
    NUMORA_EXPOSE_FAST_TEXT_LAYOUT(D)                                                                          \
    namespace numora {                                                                                         \
    template bool fastTextWorks<D>();                                                                          \
    template bool fastReadDecimal<D>(const char*, levelNumber<D>&);                                            \
    template bool fastFormatDecimal<D>(const levelNumber<D>&, std::streamsize, std::ios_base::fmtflags,         \
                                       std::string&);                                                          \
    template decimalRepresentation representationOf<D>(const levelNumber<D>&);                                 \
    }
