// Reading decimal text, and the fixed layout with digit count 0, which must
// look the same whatever version of the number library is installed.
#include <gtest/gtest.h>

#include <ios>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "level_types.hpp"
#include "decimal_text/decimal_text.hpp"

namespace numora {
namespace {

template <class T>
class decimalReading : public ::testing::Test {};
TYPED_TEST_SUITE(decimalReading, testing::levelTypes, testing::levelName);

TYPED_TEST(decimalReading, acceptsTheDecimalSyntax) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},         {"-2.5e-3", "-0.0025"}, {"1E5", "100000"},      {"1e+2", "100"},
        {".5", "0.5"},        {"5.", "5"},            {"+7", "7"},            {"007.50", "7.5"},
        {"0.000", "0"},       {"inf", "inf"},         {"INF", "inf"},         {"-infinity", "-inf"},
        {"INFINITY", "inf"},  {"+inf", "inf"},        {"nan", "nan"},         {"NaN", "nan"},
        {"NAN", "nan"},       {"nanx", "nan"},        {"-nan", "nan"},        {"nan(123)", "nan"},
        // Whatever follows nan, even what looks like an exponent.
        {"nane", "nan"},      {"NaNe1x", "nan"},      {"-nane", "nan"},       {"nanE5", "nan"},
        {"NANe99999999999", "nan"},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readDecimal<TypeParam>(text).str(), value);
    }
}

TYPED_TEST(decimalReading, refusesEverythingElseWithOneMessage) {
    for (const char* text : {"", "abc", "1e", "1e-", "e5", ".", "--1", "+-1", " 1", "1 ", "Inf", "infx", "0x10",
                             "1,5", "2q", "1.2.3", "+", "-", "1e5.5", "1e--5", "Nan", "nAn",
                             "1e99999999999999999999",
                             // Exponents that do not fit the library's 32-bit exponent.
                             "1e2147483648", "1e+2147483648", "1e-2147483649", "0e2147483648",
                             "1e0000000000000000002147483648", "-1.5e-99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(testing::throwsWithMessage<std::runtime_error>(
            [&] { readDecimal<TypeParam>(text); },
            std::string("Unable to parse the string \"") + text + "\" as a floating point value."));
    }
}

// Far outside the range a value reads as an infinity or as zero; the library's
// own exponent arithmetic would overflow there and give the opposite.
template <class T>
void expectExtremeExponents() {
    const std::pair<const char*, const char*> cases[] = {
        {"123456789e2147483647", "inf"},
        {"-123456789e2147483647", "-inf"},
        {"12345678901234567890e2147483630", "inf"},
        {"1e2147483647", "inf"},
        {"0.1e-2147483648", "0"},
        {"-0.1e-2147483648", "0"},
        {"0.00001e-2147483640", "0"},
        {"-1e-00000000000000000002147483648", "0"},
        {"0.000e-2147483648", "0"},
        {"+1e+0000", "1"},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readDecimal<T>(text).str(), value);
    }
    // Around the edges of the range, and where the reading stops leaving the
    // value to the library, it reads as the library reads it.
    const long edges[] = {std::numeric_limits<T>::max_exponent10, 2L * std::numeric_limits<T>::max_exponent10};
    for (const long edge : edges) {
        for (const long delta : {-9L, -8L, -1L, 0L, 1L, 7L, 8L, 9L}) {
            for (const long exponent : {edge + delta, -(edge + delta)}) {
                for (const char* mantissa : {"1", "-9.99", "0.001", "123456789", "-0.000123", "5"}) {
                    const std::string text = std::string(mantissa) + "e" + std::to_string(exponent);
                    SCOPED_TRACE(text);
                    EXPECT_EQ(readDecimal<T>(text.c_str()).str(), T(text).str());
                }
            }
        }
    }
}

TYPED_TEST(decimalReading, extremeExponentsReadAsInfinityOrZero) { expectExtremeExponents<TypeParam>(); }

TEST(decimalReadingOfOneDigit, extremeExponentsReadAsInfinityOrZero) {
    expectExtremeExponents<boost::multiprecision::number<boost::multiprecision::cpp_dec_float<1>>>();
}

TYPED_TEST(decimalReading, textEndsAtItsFirstNul) {
    EXPECT_EQ(readDecimal<TypeParam>(std::string("12\0abc", 6).c_str()).str(), "12");
    EXPECT_TRUE(testing::throwsWithMessage<std::runtime_error>(
        [] { readDecimal<TypeParam>(std::string("1x\0" "5", 4).c_str()); },
        "Unable to parse the string \"1x\" as a floating point value."));
}

constexpr auto fixed = std::ios_base::fixed;
constexpr auto showpos = std::ios_base::showpos;
constexpr auto showpoint = std::ios_base::showpoint;

// Texts recorded from this library version; they must not change with another one.
TEST(fixedLayoutWithAllDigits, recordedTexts) {
    using level16 = levelNumber<16>;
    const struct {
        const char* value;
        std::ios_base::fmtflags flags;
        const char* text;
    } cases[] = {
        {"8", fixed, "8.000000000000000000000000000000000"},
        {"-8", fixed | showpos, "-8.000000000000000000000000000000000"},
        {"0", fixed | showpos, "+0.000000000000000000000000000000000"},
        {"123.456", fixed, "123.45600000000000000000000000000000000"},
        {"12345678901234567890", fixed, "12345678901234567890.000000000000000000000000000000000000"},
        {"0.001234", fixed, "0.0012340000000000000000000000000000000000"},
        {"-9.96e-12", fixed, "-0.0000000000099600000000000000000000000000"},
        // Rounding where the level ends: below half a unit a bare zero with 16
        // decimals, above it one unit, and nines that carry lose a decimal.
        {"1e-41", fixed | showpos, "+0.0000000000000000"},
        {"-5e-41", fixed, "-0.0000000000000000"},
        {"6e-41", fixed, "0.0000000000000000000000000000000000000001"},
        {"9.5e-40", fixed, "0.000000000000000000000000000000000000001"},
        {"1e-45", fixed, "0.0000000000000000000000000000000000000000"},
        {"inf", fixed | showpos, "+inf"},
        {"nan", fixed, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatDecimal(readDecimal<level16>(c.value), 0, c.flags), c.text);
    }
    EXPECT_EQ(formatDecimal(levelNumber<24>(8), 0, fixed), "8.00000000000000000000000000000000000000000");
    EXPECT_EQ(formatDecimal(levelNumber<24>("1e-49"), 0, fixed), "0.0000000000000000");
    // Other digit counts and layouts are the library's own.
    EXPECT_EQ(formatDecimal(level16("2.5"), 3, fixed), "2.500");
    // Both fixed and scientific: the fixed layout with every stored digit too.
    const auto both = fixed | std::ios_base::scientific;
    EXPECT_EQ(formatDecimal(level16("2.5"), 0, both), "2.500000000000000000000000000000000");
    EXPECT_EQ(formatDecimal(level16("-0.5"), 0, both | showpoint), "-0.5000000000000000000000000000000000000000");
    EXPECT_EQ(formatDecimal(level16("0"), 0, both), "0.000000000000000000000000000000000e+00");
    EXPECT_EQ(formatDecimal(level16("2.5"), 3, both), "2.500");
}

// A text, or the kind of failure that writing one ended with.
template <class Write>
std::string outcomeOf(Write write) {
    try {
        return write();
    } catch (const std::length_error&) {
        return "<length_error>";
    } catch (const std::out_of_range&) {
        return "<out_of_range>";
    } catch (const std::bad_alloc&) {
        return "<bad_alloc>";
    }
}

constexpr std::streamsize largestCount = std::numeric_limits<std::streamsize>::max();
constexpr std::streamsize smallestCount = std::numeric_limits<std::streamsize>::min();

// Digit counts at the limits of 64 bits ask for texts that no string can hold;
// they must come out as any huge count does, without overflowing on the way.
template <class T>
void expectExtremeDigitCountsActAsHugeOnes(const char* text, std::ios_base::fmtflags flags) {
    constexpr std::streamsize huge = std::streamsize(1) << 62;
    const T x(text);
    for (const std::streamsize digits : {largestCount, largestCount - 1, largestCount - (std::streamsize(1) << 31),
                                         smallestCount, smallestCount + 1, smallestCount + (std::streamsize(1) << 31)}) {
        SCOPED_TRACE(std::string(text) + ", flags " + std::to_string(flags) + ", digits " + std::to_string(digits));
        const std::streamsize hugeCount = digits > 0 ? huge : -huge;
        EXPECT_EQ(outcomeOf([&] { return formatDecimal(x, digits, flags); }),
                  outcomeOf([&] { return x.str(hugeCount, flags); }));
    }
}

template <class T>
void expectExtremeDigitCountsActAsHugeOnes() {
    const auto scientific = std::ios_base::scientific;
    for (const char* text : {"8", "-8", "0", "123.456", "1e-30", "1e30", "1e999999", "-1e-999999"})
        for (const auto flags : {std::ios_base::fmtflags{}, fixed, scientific, fixed | scientific, showpoint,
                                 fixed | showpoint, scientific | showpoint, showpos})
            expectExtremeDigitCountsActAsHugeOnes<T>(text, flags);
    // The largest exponents of the range; other layouts write millions of zeros.
    for (const char* text : {"1e67108863", "-1e-67108863"})
        for (const auto flags : {fixed, scientific}) expectExtremeDigitCountsActAsHugeOnes<T>(text, flags);
}

TEST(extremeDigitCounts, actAsHugeOnes) {
    expectExtremeDigitCountsActAsHugeOnes<levelNumber<16>>();
    expectExtremeDigitCountsActAsHugeOnes<levelNumber<8192>>();
    expectExtremeDigitCountsActAsHugeOnes<boost::multiprecision::number<boost::multiprecision::cpp_dec_float<1>>>();
}

TEST(extremeDigitCounts, outcomesOnEveryLibraryVersion) {
    using level16 = levelNumber<16>;
    const auto scientific = std::ios_base::scientific;
    EXPECT_EQ(outcomeOf([] { return formatDecimal(level16(8), largestCount, fixed); }), "<length_error>");
    EXPECT_EQ(outcomeOf([&] { return formatDecimal(level16(8), largestCount, scientific); }), "<length_error>");
    EXPECT_EQ(outcomeOf([&] { return formatDecimal(level16("1e-30"), largestCount, scientific); }), "<length_error>");
    EXPECT_EQ(formatDecimal(level16(8), largestCount, {}), "8");
    EXPECT_EQ(formatDecimal(level16(8), smallestCount, {}), "0");
    EXPECT_EQ(formatDecimal(level16(8), smallestCount, showpoint), "0.");
}

// With scientific layout and digit count -1 nothing of the mantissa is kept;
// from 0.1 up to 1 older library versions fail where newer ones write 0 or 1.
// Either way 0.5 rounds to even (down) and anything above it up, and nothing
// is read outside the library's text.
TEST(scientificLayoutWithoutDigits, halfRoundsDownAndAboveRoundsUp) {
    using level16 = levelNumber<16>;
    const auto scientific = std::ios_base::scientific;
    const bool older = boostRelease::scientificWithoutDigitsReadsOutside;
    const std::string roundedDown = older ? "<length_error>" : "0e+00", roundedUp = older ? "<out_of_range>" : "1e+00";
    const std::string negativeDown = older ? roundedDown : "-0e+00", negativeUp = older ? roundedUp : "-1e+00";
    const auto write = [&](const char* text) {
        return outcomeOf([&] { return formatDecimal(level16(text), -1, scientific); });
    };
    for (const char* text : {"0.1", "0.4", "0.5", "0.49999999999999999999999"}) EXPECT_EQ(write(text), roundedDown) << text;
    for (const char* text : {"0.5000000000000000000000000000000001", "0.55", "0.6", "0.99"})
        EXPECT_EQ(write(text), roundedUp) << text;
    EXPECT_EQ(write("-0.5"), negativeDown);
    EXPECT_EQ(write("-0.55"), negativeUp);
    for (const auto flags : {scientific | showpoint, scientific | showpos})
        for (const char* sign : {"", "-"}) {
            const std::string s(sign);
            const auto writeWith = [&](const char* text) {
                return outcomeOf([&] { return formatDecimal(level16(s + text), -1, flags); });
            };
            EXPECT_EQ(writeWith("0.5"), writeWith("0.4")) << s << flags;
            EXPECT_EQ(writeWith("0.5000001"), writeWith("0.6")) << s << flags;
        }
}

// Where the library's own fixed layout with digit count 0 shows every digit
// (legacyText), the layout above must match it.
template <class T>
class fixedLayoutAgainstNative : public ::testing::Test {};
using layoutLevels = ::testing::Types<levelNumber<16>, levelNumber<24>, levelNumber<256>, levelNumber<8192>>;
TYPED_TEST_SUITE(fixedLayoutAgainstNative, layoutLevels, testing::levelName);

template <class T>
T power10(long exponent) {
    return T("1e" + std::to_string(exponent));
}

// Values around every position of the exponent within a limb, computed values
// that fill every limb, and the points where rounding at the level's end
// changes the layout: half a unit below the last place, and nines that carry.
template <class T>
std::vector<T> layoutValues() {
    const long total = std::numeric_limits<T>::max_digits10;
    std::vector<T> values;
    for (const char* text : {"8", "0", "123.456", "0.001234", "1e-30", "1e-45", "12345678901234567890",
                             "9.99999999999999999999999999999999999999e5"})
        values.emplace_back(text);
    values.push_back(T(1) / 3);
    values.push_back(T(2) / 3 * power10<T>(-7));
    for (long k = -50; k <= 50; ++k) {
        values.push_back(power10<T>(k));
        values.push_back(3 * power10<T>(k));
    }
    const T root2 = sqrt(T(2));
    for (long k = -60; k <= 20; k += 3) values.push_back(root2 * power10<T>(k));
    for (long k = -(total + 3); k <= -(total - 3); ++k) {
        values.push_back(root2 * power10<T>(k));
        for (const char* mantissa : {"1", "5", "6", "4.99999999", "5.0000000000000000000001"})
            values.emplace_back(std::string(mantissa) + "e" + std::to_string(k));
    }
    for (long exponent : {-1L, -8L, -9L, -17L, -30L, -(total / 2), -(total - 1), -total}) {
        const long kept = total + exponent + 1;
        const std::string nines(static_cast<std::size_t>(kept), '9');
        const std::string scale = "e" + std::to_string(exponent + 1);
        for (const char* tail : {"5", "49999", "5000000000000000000001", "9"})
            values.emplace_back("0." + nines + tail + scale);
        values.emplace_back("0." + nines.substr(1) + "85" + scale);
    }
    const T justBelowOne = T(1) - power10<T>(-(total - 9));
    for (long k : {-9L, -12L, -20L}) values.push_back(justBelowOne * power10<T>(k));
    return values;
}

TYPED_TEST(fixedLayoutAgainstNative, digitCountZeroMatchesTheLibrary) {
    if (!boostRelease::legacyText) GTEST_SKIP() << "this release's fixed layout keeps no decimal for digit count 0";
    int mismatches = 0;
    for (const TypeParam& value : layoutValues<TypeParam>()) {
        for (const TypeParam& x : {value, TypeParam(-value)}) {
            for (const auto flags : {fixed, fixed | showpos, fixed | showpoint, fixed | showpos | showpoint,
                                     fixed | std::ios_base::scientific}) {
                const std::string native = x.str(0, flags);
                const std::string own = formatDecimal(x, 0, flags);
                if (own != native && ++mismatches <= 3)
                    ADD_FAILURE() << "value " << x.str(30, std::ios_base::scientific) << ", flags " << flags
                                  << "\n native " << native.substr(0, 80) << " (" << native.size() << " chars)"
                                  << "\n own    " << own.substr(0, 80) << " (" << own.size() << " chars)";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// What boost_release.hpp says of the numbers of this release holds.
TEST(boostRelease, storedDigitsAreAsDeclared) {
    // The one-digit type (mp_real_1) reads and shows that many digits.
    const std::string digits = "0." + std::string(50, '7');
    EXPECT_EQ(formatDecimal(readDecimal<levelNumber<1>>(digits.c_str()), 0, {}),
              digits.substr(0, 2 + boostRelease::oneDigitStoredDigits));
    const auto thirdShows = [](auto third) {
        using T = decltype(third);
        const std::size_t empty = boostRelease::quotientLeavesLastLimbEmpty ? 8 : 0;
        EXPECT_EQ(formatDecimal(third, 0, {}).size() - 2, std::numeric_limits<T>::max_digits10 - empty);
    };
    thirdShows(levelNumber<16>(1) / levelNumber<16>(3));
    thirdShows(levelNumber<256>(1) / levelNumber<256>(3));
    thirdShows(levelNumber<8192>(1) / levelNumber<8192>(3));
}

}  // namespace
}  // namespace numora

