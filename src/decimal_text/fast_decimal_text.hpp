// The fast decimal reader and writer, which stand in front of the number
// library's own (see decimal_text.hpp). They work on the library's limbs
// directly and give exactly what the library gives: the same number, the same
// text. Where they cannot promise that, they stand aside (return false) and
// the library's functions run:
// - on a Boost release whose reader and writer they were not built after, or
//   whose number layout differs (checked when compiling), and in a build with
//   the fast text switched off (boost_release.hpp);
// - when their check against the library fails: it runs once per level, at
//   the level's first read or write of text (for the precision levels that is
//   the reading of their constants while the program loads);
// - for every input outside their ground: texts other than plain digit
//   strings with a short exponent, digit counts below 0 or above
//   maxFastDigits.
#pragma once

#include <atomic>
#include <cstdint>
#include <ios>
#include <string>
#include <type_traits>
#include <vector>

#include "decimal_text/boost_release.hpp"
#include "tables/levels.hpp"

namespace numora {

// The digit count of the one-digit type that the module exposes as mp_real_1.
inline constexpr unsigned oneDigitLevel = 1;

// Digit counts above this are left to the library.
inline constexpr std::int64_t maxFastDigits = std::int64_t(1) << 20;

// Types that have a fast reader and writer: the levels and the one-digit type.
template <class T>
struct hasFastText : std::false_type {};
#define NUMORA_HAS_FAST_TEXT(D) \
    template <>                 \
    struct hasFastText<levelNumber<D>> : std::true_type {};
NUMORA_FOR_EACH_LEVEL(NUMORA_HAS_FAST_TEXT)
NUMORA_HAS_FAST_TEXT(1)
#undef NUMORA_HAS_FAST_TEXT

template <class T>
struct fastTextDigits {};
template <unsigned Digits>
struct fastTextDigits<levelNumber<Digits>> {
    static constexpr unsigned value = Digits;
};

namespace fastText {
// Set by tests to run every text through the library's own functions.
inline std::atomic<bool> libraryOnly{false};
}  // namespace fastText

// Makes every following read and write use the library's own functions
// (true), or the fast paths where they apply (false). For tests only.
inline void useLibraryTextOnly(bool libraryOnly) { fastText::libraryOnly.store(libraryOnly); }

// True when the fast paths of this level were compiled in and passed their
// check at first use.
template <unsigned Digits>
bool fastTextWorks();

// Reads a text into `out`, a default-constructed number. Returns false, with
// `out` unspecified, where it stands aside.
template <unsigned Digits>
bool fastReadDecimal(const char* text, levelNumber<Digits>& out);

// Writes x as the library's str (with the fixed layout of formatDecimal for
// digit count 0) would. Returns false, with `out` unspecified, where it
// stands aside.
template <unsigned Digits>
bool fastFormatDecimal(const levelNumber<Digits>& x, std::streamsize digits, std::ios_base::fmtflags flags,
                       std::string& out);

// The library's own representation of a number, field by field, for tests
// that compare two numbers bit for bit. Empty limbs where the layout is not
// reachable.
struct decimalRepresentation {
    std::vector<std::uint32_t> limbs;
    std::int64_t exponent = 0;
    bool negative = false;
    int numberClass = 0;
    std::int32_t limbsInUse = 0;
    bool operator==(const decimalRepresentation& other) const {
        return limbs == other.limbs && exponent == other.exponent && negative == other.negative &&
               numberClass == other.numberClass && limbsInUse == other.limbsInUse;
    }
    bool operator!=(const decimalRepresentation& other) const { return !(*this == other); }
};

template <unsigned Digits>
decimalRepresentation representationOf(const levelNumber<Digits>& x);

#define NUMORA_DECLARE_FAST_TEXT(D)                                                                           \
    extern template bool fastTextWorks<D>();                                                                  \
    extern template bool fastReadDecimal<D>(const char*, levelNumber<D>&);                                    \
    extern template bool fastFormatDecimal<D>(const levelNumber<D>&, std::streamsize, std::ios_base::fmtflags, \
                                              std::string&);                                                  \
    extern template decimalRepresentation representationOf<D>(const levelNumber<D>&);
NUMORA_FOR_EACH_LEVEL(NUMORA_DECLARE_FAST_TEXT)
NUMORA_DECLARE_FAST_TEXT(1)
#undef NUMORA_DECLARE_FAST_TEXT

}  // namespace numora
