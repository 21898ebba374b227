// The fast decimal reader and writer against the library's own, on the cases
// that matter most: limb boundaries, ties and carries, every layout flag with
// digit count 0, special values, far exponents, and what the fast paths leave
// to the library. Random cases in bulk are the differential test's.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "decimal_text/decimal_text.hpp"

namespace numora {
namespace {

// Expects fastTextWorks to report the fast path as working at each level exactly when
// boostRelease::fastTextCompiled says the fast text code is built. This covers the levels that
// NUMORA_FOR_EACH_LEVEL hands to the macro, and level 1 beside them.
TEST(fastText, isOnAtEveryLevelWhereItIsBuilt) {
    const bool built = boostRelease::fastTextCompiled;
// The macro carries its own semicolon so that each expansion is a whole statement, and it streams
// the level so that a failure names it.
#define NUMORA_EXPECT_WORKS(D) EXPECT_EQ(fastTextWorks<D>(), built) << "level " << D;
    NUMORA_FOR_EACH_LEVEL(NUMORA_EXPECT_WORKS)
    NUMORA_EXPECT_WORKS(1)
#undef NUMORA_EXPECT_WORKS
}

// Typed fixture. digits is the level that the fast routines take as a template argument. stored is
// max_digits10, the count of significant digits needed to round-trip a value of T, which the tests
// use to build texts and digit counts just past what T keeps.
template <class T>
class fastDecimalText : public ::testing::Test {
protected:
    static constexpr unsigned digits = fastTextDigits<T>::value;
    static constexpr int stored = std::numeric_limits<T>::max_digits10;
};
using fastTextTypes = ::testing::Types<levelNumber<1>, levelNumber<16>, levelNumber<32>, levelNumber<1024>,
                                       levelNumber<8192>>;
// Names each typed case by its fast-text digit count instead of the long level type.
struct fastTextTypeName {
    template <class T>
    static std::string GetName(int) {
        return "digits" + std::to_string(fastTextDigits<T>::value);
    }
};
TYPED_TEST_SUITE(fastDecimalText, fastTextTypes, fastTextTypeName);

TYPED_TEST(fastDecimalText, readsPlainTextsAsTheLibraryDoes) {
    // Builds stored + 20 digits cycling 1 to 9 and never 0, so every text made from it has a
    // nonzero tail past what T keeps. With stored 20 it is 40 digits, "123456789123...", and the
    // reader must round that tail away exactly as the library does.
    const std::string longDigits = [] {
        std::string text;
        for (int i = 0; i < TestFixture::stored + 20; ++i) text += char('1' + i % 9);
        return text;
    }();
    // "1e0000001", "1e9999999" and "123.456E+0000078" each have seven exponent characters after
    // any sign and are read here. "1e00000001" and "1e12345678" have eight and are refused in the
    // next test, so the limit counts written digits, leading zeros included.
    const std::vector<std::string> texts = {
        "0", "-0", "+0.0e5", "000", ".0", "1", "-7", "12345678", "123456789", "0.5", ".5", "5.", "+.25",
        "-2.5e-3", "1e7", "1e8", "1e-7", "1e-8", "1e-9", "9999999e1", "007.50", "0.000000001234567890123456789",
        "1e0000001", "1e9999999", "-1e-9999999", "123.456E+0000078", longDigits, "0." + longDigits,
        longDigits + "e-" + std::to_string(TestFixture::stored), "0.0000000" + longDigits + "e3",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TypeParam fast;
        // The fast reader must return true exactly when the fast code is built; otherwise there is
        // no fast result to compare, and the loop moves on.
        ASSERT_EQ(fastReadDecimal<TestFixture::digits>(text.c_str(), fast), boostRelease::fastTextCompiled);
        if (!boostRelease::fastTextCompiled) continue;
        // Compares representations rather than arithmetic values, so "-0" must give the same
        // stored form as the library and not just a value equal to zero.
        EXPECT_EQ(representationOf(fast), representationOf(libraryReadDecimal<TypeParam>(text.c_str())));
    }
}

// The fast reader must return false on every text here and leave it to the library: named values,
// texts with stray or missing parts, spaces, hex and comma forms, and exponents of eight written
// digits even when they equal 1.
TYPED_TEST(fastDecimalText, leavesWordsRefusalsAndLongExponentsToTheLibrary) {
    for (const char* text : {"nan", "-NaN(1)", "inf", "-infinity", "INF", "1e12345678", "1e00000001", "", "+",
                             "abc", "1.2.3", "1e", "1e+", " 1", "1 ", "0x10", "1,5"}) {
        SCOPED_TRACE(text);
        TypeParam fast;
        EXPECT_FALSE(fastReadDecimal<TestFixture::digits>(text, fast));
    }
}

// Every layout flag, alone and together, with the flags that change nothing.
std::vector<std::ios_base::fmtflags> allFlagSets() {
    std::vector<std::ios_base::fmtflags> sets;
    // Bits 0 to 3 pick fixed, scientific, showpoint and showpos, so the 16 sets cover every
    // subset, fixed and scientific together included.
    for (int bits = 0; bits < 16; ++bits) {
        std::ios_base::fmtflags flags{};
        if (bits & 1) flags |= std::ios_base::fixed;
        if (bits & 2) flags |= std::ios_base::scientific;
        if (bits & 4) flags |= std::ios_base::showpoint;
        if (bits & 8) flags |= std::ios_base::showpos;
        sets.push_back(flags);
    }
    sets.push_back(std::ios_base::uppercase | std::ios_base::dec | std::ios_base::left);
    return sets;
}

// Succeeds when the fast writer's text equals libraryFormatDecimal's. If the fast writer returns
// false, that is a failure on a build with fast text and a success otherwise, so callers need no
// build check. The message keeps 120 characters of each text, since far exponents can make very
// long ones.
template <class T>
::testing::AssertionResult writesAsTheLibrary(const T& x, std::streamsize digits, std::ios_base::fmtflags flags) {
    constexpr unsigned level = fastTextDigits<T>::value;
    std::string fast;
    if (!fastFormatDecimal<level>(x, digits, flags, fast))
        return boostRelease::fastTextCompiled ? ::testing::AssertionFailure() << "the fast writer stood aside"
                                : ::testing::AssertionSuccess();
    const std::string library = libraryFormatDecimal(x, digits, flags);
    if (fast == library) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "digits " << digits << ", flags 0x" << std::hex << flags << "\n fast    "
                                         << fast.substr(0, 120) << "\n library " << library.substr(0, 120);
}

TYPED_TEST(fastDecimalText, writesEveryLayoutAsTheLibraryDoes) {
    using T = TypeParam;
    // Signed 64-bit so that stored - 1 and stored + 5 sit in the same initializer list as the
    // other int64 counts.
    const std::int64_t stored = TestFixture::stored;
    std::vector<T> values;
    for (const char* text : {"0", "8", "-0.001", "123.456", "0.5", "-0.05", "9.5", "99999999.5", "1e-41", "6e-41",
                             "9.5e-40", "1e5000", "-1e-5000", "inf", "-inf", "nan"})
        values.push_back(libraryReadDecimal<T>(text));
    // Two thirds never ends, so every digit count has to round.
    values.push_back(T(2) / 3);
    values.push_back(-sqrt(T(2)) * libraryReadDecimal<T>("1e-30"));
    // Nines up to the last stored digit, which carry when rounded.
    values.push_back(T(1) - libraryReadDecimal<T>(("1e-" + std::to_string(stored - 2)).c_str()));
    for (const T& x : values) {
        // Covers zero digits, a few, the fast digit count, and counts on both sides of stored.
        for (const std::int64_t digits : {std::int64_t(0), std::int64_t(1), std::int64_t(2), std::int64_t(7),
                                          std::int64_t(TestFixture::digits), stored - 1, stored, stored + 5})
            for (const auto flags : allFlagSets()) EXPECT_TRUE(writesAsTheLibrary(x, digits, flags));
    }
    // The largest digit count that the fast writer takes.
    for (const auto flags : allFlagSets()) EXPECT_TRUE(writesAsTheLibrary(values[3], maxFastDigits, flags));
    // Far exponents: the fixed layout would write every place before the point.
    for (const char* text : {"1e67000000", "-2.5e-67000000", "7e-67108863"}) {
        const T x = libraryReadDecimal<T>(text);
        for (const auto flags : allFlagSets())
            if (!(flags & std::ios_base::fixed) || text[0] != '1') EXPECT_TRUE(writesAsTheLibrary(x, 3, flags));
    }
}

TYPED_TEST(fastDecimalText, roundsTiesToEvenOnlyWhenEveryLaterDigitIsZero) {
    using T = TypeParam;
    // With stored 20 farOne is "5", ten zeros and "1", so "2.4" + farOne is 2.45000000000001.
    // Rounded to 2 digits it must go up to 2.5, because a nonzero digit within the stored digits
    // breaks the tie.
    const std::string farOne = "5" + std::string(std::size_t(TestFixture::stored) - 10, '0') + "1";
    const struct {
        std::string value;
        std::streamsize digits;
        std::ios_base::fmtflags flags;
    } cases[] = {
        {"2.5", 1, {}},          {"3.5", 1, {}},           {"0.125", 2, std::ios_base::fixed},
        {"2.4" + farOne, 2, {}}, {"9.995", 3, {}},         {"99.5", 2, {}},
        {"0.005", 2, std::ios_base::fixed},                {"0.015", 2, std::ios_base::fixed},
        {"0.0051", 2, std::ios_base::fixed},               {"0.004", 2, std::ios_base::fixed},
        {"0.5", 0, std::ios_base::fixed | std::ios_base::scientific},
        {"0.95", 0, std::ios_base::fixed | std::ios_base::scientific},
        {"9.5", 0, std::ios_base::scientific},              {"-0.00095", 3, std::ios_base::fixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const T x = libraryReadDecimal<T>(c.value.c_str());
        EXPECT_TRUE(writesAsTheLibrary(x, c.digits, c.flags));
        // Each case is also written negated, so rounding must not depend on the sign.
        EXPECT_TRUE(writesAsTheLibrary(T(-x), c.digits, c.flags));
    }
}

// The text, or what was thrown instead.
template <class Call>
std::string textOrFailure(Call&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        // Turning a throw into text lets one EXPECT_EQ compare two outcomes whether each returned
        // or threw.
        return std::string("throws ") + e.what();
    }
}

// For counts below zero and one past maxFastDigits the fast writer must decline. formatDecimal
// must then give exactly the library's text or the library's exception message.
TYPED_TEST(fastDecimalText, leavesOddDigitCountsToTheLibrary) {
    const TypeParam x = libraryReadDecimal<TypeParam>("2.5");
    for (const std::streamsize digits : {std::streamsize(-1), std::streamsize(-2), maxFastDigits + 1}) {
        for (const auto flags : {std::ios_base::fmtflags{}, std::ios_base::fixed}) {
            std::string fast;
            EXPECT_FALSE(fastFormatDecimal<TestFixture::digits>(x, digits, flags, fast)) << digits;
            EXPECT_EQ(textOrFailure([&] { return formatDecimal(x, digits, flags); }),
                      textOrFailure([&] { return libraryFormatDecimal(x, digits, flags); }));
        }
    }
}

}  // namespace
}  // namespace numora
