// Direct access to the fields of the number library's decimal backend: its
// limbs of eight decimal digits, its limb-aligned exponent, its sign, its class
// (finite, infinity, NaN) and its count of limbs in use. The fast text reader
// and writer need them; the library offers no public way to reach them.
//
// The fields are private. An explicit instantiation may name private members
// (access is not checked there), so each level's own unit instantiates
// `exposeField` once for its backend, which defines a friend that hands out
// the member pointer. Nothing else in the program names these members.
//
// Include this header only from the unit that instantiates the fast text of
// a level (see fast_decimal_text_impl.hpp). The member names below are those
// of the releases in NUMORA_FAST_TEXT_RELEASE (boost_release.hpp); the field
// access is expanded only there.
#pragma once

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "decimal_text/fast_decimal_text.hpp"

namespace numora {
namespace decFloatLayout {

enum class fieldId { limbs, exponent, negative, numberClass, limbsInUse };

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-template-friend"
#endif
// One tag per backend and field. Its friend is declared here and defined by
// the explicit instantiation of exposeField for the same tag.
template <class Backend, fieldId Field>
struct field {
    friend constexpr auto memberPointer(field);
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <class Tag, auto Pointer>
struct exposeField {
    friend constexpr auto memberPointer(Tag) { return Pointer; }
};

template <unsigned Digits>
using backend = boost::multiprecision::backends::cpp_dec_float<Digits>;

template <unsigned Digits, fieldId Field>
constexpr auto pointerTo() {
    return memberPointer(field<backend<Digits>, Field>{});
}

template <unsigned Digits, fieldId Field>
using fieldType = std::remove_reference_t<decltype(std::declval<backend<Digits>&>().*pointerTo<Digits, Field>())>;

// Decimal digits per limb and the number of limbs, from the public limits.
inline constexpr int limbDigits = 8;
template <unsigned Digits>
inline constexpr int limbCount = std::numeric_limits<levelNumber<Digits>>::max_digits10 / limbDigits;

// What the fast paths rely on: limbs of 32 bits in one contiguous array of
// limbCount, a 32-bit exponent, a bool sign, a class enumeration whose first
// value is "finite", and an exponent range of +-2^26. Where any of this does
// not hold, the fast paths stand aside and the library's own functions run.
template <unsigned Digits>
constexpr bool layoutAsExpected() {
    using limbArray = fieldType<Digits, fieldId::limbs>;
    using numberClass = fieldType<Digits, fieldId::numberClass>;
    if constexpr (!std::is_base_of_v<std::array<std::uint32_t, std::size_t(limbCount<Digits>)>, limbArray>)
        return false;
    else
        return sizeof(limbArray) == sizeof(std::uint32_t) * limbCount<Digits> &&
               std::numeric_limits<levelNumber<Digits>>::max_digits10 % limbDigits == 0 &&
               std::is_same_v<fieldType<Digits, fieldId::exponent>, std::int32_t> &&
               std::is_same_v<fieldType<Digits, fieldId::negative>, bool> && std::is_enum_v<numberClass> &&
               std::is_same_v<fieldType<Digits, fieldId::limbsInUse>, std::int32_t> &&
               backend<Digits>::cpp_dec_float_max_exp10 == (std::int32_t(1) << 26) &&
               std::numeric_limits<unsigned char>::digits == 8;
}

template <unsigned Digits>
std::uint32_t* limbs(levelNumber<Digits>& x) {
    return (x.backend().*pointerTo<Digits, fieldId::limbs>()).data();
}
template <unsigned Digits>
const std::uint32_t* limbs(const levelNumber<Digits>& x) {
    return (x.backend().*pointerTo<Digits, fieldId::limbs>()).data();
}
template <unsigned Digits>
std::int32_t& exponent(levelNumber<Digits>& x) {
    return x.backend().*pointerTo<Digits, fieldId::exponent>();
}
template <unsigned Digits>
std::int32_t exponent(const levelNumber<Digits>& x) {
    return x.backend().*pointerTo<Digits, fieldId::exponent>();
}
template <unsigned Digits>
bool& negative(levelNumber<Digits>& x) {
    return x.backend().*pointerTo<Digits, fieldId::negative>();
}
template <unsigned Digits>
bool negative(const levelNumber<Digits>& x) {
    return x.backend().*pointerTo<Digits, fieldId::negative>();
}
template <unsigned Digits>
int numberClass(const levelNumber<Digits>& x) {
    return static_cast<int>(x.backend().*pointerTo<Digits, fieldId::numberClass>());
}
template <unsigned Digits>
std::int32_t limbsInUse(const levelNumber<Digits>& x) {
    return x.backend().*pointerTo<Digits, fieldId::limbsInUse>();
}

}  // namespace decFloatLayout
}  // namespace numora

// Defines the field access of one backend; once per program for each Digits.
#define NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, id, member)                                                           \
    template struct numora::decFloatLayout::exposeField<                                                       \
        numora::decFloatLayout::field<boost::multiprecision::backends::cpp_dec_float<D>,                       \
                                      numora::decFloatLayout::fieldId::id>,                                    \
        &boost::multiprecision::backends::cpp_dec_float<D>::member>;
#define NUMORA_EXPOSE_DEC_FLOAT_LAYOUT(D)                  \
    NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, limbs, data)          \
    NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, exponent, exp)        \
    NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, negative, neg)        \
    NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, numberClass, fpclass) \
    NUMORA_EXPOSE_DEC_FLOAT_FIELD(D, limbsInUse, prec_elem)
