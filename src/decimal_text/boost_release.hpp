// Everything numora knows about the Boost releases it builds with: each way
// in which their decimal numbers or texts differ, as a named constant. The
// rest of the code and the tests ask these constants, never BOOST_VERSION.
#pragma once

#include <boost/version.hpp>

// The releases whose text reader and writer the fast paths reproduce, a line
// per range with how it was verified: the C++ suite and the differential tests
// (a million random texts and layouts against the library's own functions)
// passed with the fast paths on. A release that holds the same
// cpp_dec_float.hpp, byte for byte, as a verified one is admitted with it. To
// admit a release, add its line; every release not listed, a newer one among
// them, uses the library's own functions.
#define NUMORA_FAST_TEXT_RELEASE(v)                                                          \
    ((v) == 107400 ||                    /* 1.74 (Debian 12): verified */                    \
     (v) == 107800 ||                    /* 1.78 (PyPI boost-headers): verified */           \
     (v) == 108100 ||                    /* 1.81 (PyPI boost-headers): verified */           \
     ((v) >= 108200 && (v) <= 108300) || /* 1.83 (Debian 13): verified; 1.82 the same */    \
     ((v) >= 108500 && (v) <= 108900) || /* 1.85 (PyPI) and 1.89: verified; 1.86-1.88 as 1.85 */ \
     false)

// The fast paths are compiled in on those releases, unless the build switches
// them off (CMake option NUMORA_FAST_TEXT=OFF). A macro rather than only a
// constant: the access to the backend's private fields (dec_float_layout.hpp)
// names members that other releases need not have, so it must not compile
// there.
#if NUMORA_FAST_TEXT_RELEASE(BOOST_VERSION) && !defined(NUMORA_FAST_TEXT_OFF)
#define NUMORA_FAST_TEXT_COMPILED 1
#else
#define NUMORA_FAST_TEXT_COMPILED 0
#endif

namespace numora {
namespace boostRelease {

// The release built with, as in "1.85".
inline constexpr int versionMajor = BOOST_VERSION / 100000;
inline constexpr int versionMinor = BOOST_VERSION / 100 % 1000;

// The fast reader and writer are in this build (they may still stand aside
// at a level whose check at first use fails).
inline constexpr bool fastTextCompiled = NUMORA_FAST_TEXT_COMPILED;

// Below 1.81 str lays out digit count 0 and the fixed layout the older way:
// 0 means every digit in every layout, and the fixed layout always shows a
// point (the details: fast_decimal_writer.hpp).
inline constexpr bool legacyText = BOOST_VERSION < 108100;

// Below 1.81 str, in the scientific layout with digit count -1, reads before
// the start of its own text for a value from 0.1 up to 1.
inline constexpr bool scientificWithoutDigitsReadsOutside = BOOST_VERSION < 108100;

// The quotient of two numbers (the engine's "/") leaves its last limb empty,
// so that 1/3 shows 8 digits fewer than the limbs hold: seen on 1.78, 1.81
// and 1.83; 1.74, 1.85 and 1.89 fill it. A division by an integer fills it on
// every release.
inline constexpr bool quotientLeavesLastLimbEmpty = BOOST_VERSION >= 107800 && BOOST_VERSION < 108500;

// The digits that the one-digit type (mp_real_1) stores: 40 on 1.74, which
// gives every number at least five limbs; 32 on 1.78, 1.83 and 1.85, which
// give it its own digit's limb and three guard limbs.
inline constexpr int oneDigitStoredDigits = BOOST_VERSION <= 107400 ? 40 : 32;

}  // namespace boostRelease
}  // namespace numora
