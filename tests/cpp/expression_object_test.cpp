// The expression object: precision levels, setting and normalising the text,
// evaluation into text, and the translation of the host's format flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "level_types.hpp"
#include "decimal_text/boost_release.hpp"
#include "expression/format_flags.hpp"
#include "expression/qznumora.hpp"

namespace numora {
namespace {

using textValues = std::map<std::string, std::string>;
using realValues = std::map<std::string, double>;

const std::string bracketText = "The given expression contains the wrong location and / or number of brackets";

std::string tooPrecise(std::uint32_t request) {
    return "The selected precision value " + std::to_string(request) + " exceeds the allowed maximum 8192";
}

// Every test captures std::cout, where the object reports each resolved level.
class expressionObject : public ::testing::Test {
protected:
    void SetUp() override { saved = std::cout.rdbuf(captured.rdbuf()); }
    void TearDown() override { std::cout.rdbuf(saved); }

    std::string takeOutput() {
        const std::string text = captured.str();
        captured.str("");
        return text;
    }

    std::ostringstream captured;
    std::streambuf* saved = nullptr;
};

// The call fails with std::invalid_argument and exactly this message.
template <class Call>
::testing::AssertionResult refuses(Call&& call, const std::string& message) {
    return testing::throwsWithMessage<std::invalid_argument>(call, message);
}

// How many digits of one third the engine's level stores and shows for digit
// count 0: tells the level of the engine apart. The third is read from a text
// that fills every digit of every level; what the last limb of the quotient
// 1/3 holds is the number library's choice (boostRelease::quotientLeavesLastLimbEmpty).
std::size_t digitsOfOneThird(const qznumora& object) {
    const std::string text = object.get({{"t", "0." + std::string(8300, '3')}}, 0, 0);
    EXPECT_EQ(text.substr(0, 6), "0.3333");
    return text.size() - 2;
}

TEST_F(expressionObject, requestResolvesToFirstLevelNotBelowIt) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 16},      {16, 16},     {17, 24},
                                                             {30, 32},     {4097, 6144}, {5000, 6144},
                                                             {6144, 6144}, {8192, 8192}};
    for (const auto& [request, level] : cases) {
        qznumora object("t", request, 'i', false);
        EXPECT_EQ(object.getPrecision(), level) << request;
        EXPECT_EQ(takeOutput(), "TODO: resolved prec:" + std::to_string(level) + std::to_string(request) + "\n");
    }
    // The engine is built at the resolved level, 6144 included.
    qznumora object("t", 5000, 'i', false);
    EXPECT_EQ(digitsOfOneThird(object), 6168u);
    EXPECT_EQ(takeOutput(), "TODO: resolved prec:61445000\n");
}

TEST_F(expressionObject, requestAboveHighestLevelIsRefused) {
    EXPECT_TRUE(refuses([] { qznumora("x", 8193, 'i', false); }, tooPrecise(8193)));
    EXPECT_EQ(takeOutput(), "");

    qznumora object("t", 256, 'i', false);
    EXPECT_EQ(takeOutput(), "TODO: resolved prec:256256\n");
    EXPECT_TRUE(refuses([&] { object.setPrecision(9000); }, tooPrecise(9000)));
    EXPECT_EQ(takeOutput(), "");
    EXPECT_EQ(object.getPrecision(), 256u);
    object.setExpression(object.getExpression());
    EXPECT_EQ(digitsOfOneThird(object), 280u);
}

TEST_F(expressionObject, newLevelWaitsForNextExpression) {
    qznumora object("t", 24, 'i', false);
    object.setPrecision(100);
    EXPECT_EQ(takeOutput(), "TODO: resolved prec:2424\nTODO: resolved prec:128100\n");
    EXPECT_EQ(object.getPrecision(), 128u);
    EXPECT_EQ(digitsOfOneThird(object), 48u);
    object.setExpression(object.getExpression());
    EXPECT_EQ(object.getExpression(), "t");
    EXPECT_EQ(digitsOfOneThird(object), 152u);
}

TEST_F(expressionObject, refusedTextsChangeNothing) {
    qznumora object("x+1", 32, 'i', false);
    EXPECT_TRUE(refuses([&] { object.setExpression(""); }, "Cannot set the expression, the string is empty"));
    for (const char* text : {")(", "(a", "a)"})
        EXPECT_TRUE(refuses([&] { object.setExpression(text); }, bracketText));
    EXPECT_EQ(object.getExpression(), "x+1");
    EXPECT_EQ(object.get({{"x", "2"}}, 0, 0), "3");
}

TEST_F(expressionObject, textRefusedByParserIsStoredButOldEngineStays) {
    qznumora object("x+1", 32, 'i', false);
    // Balanced, so it passes the object's own check; the parser refuses it.
    EXPECT_TRUE(refuses([&] { object.setExpression("()"); }, bracketText));
    EXPECT_EQ(object.getExpression(), "()");
    // Blanks only: stored as the empty text, which the parser refuses.
    EXPECT_TRUE(refuses([&] { object.setExpression("   "); },
                        "Expression string is empty or some substring within brackets is empty"));
    EXPECT_EQ(object.getExpression(), "");
    EXPECT_EQ(object.get({{"x", "2"}}, 0, 0), "3");
}

TEST_F(expressionObject, blanksAreRemovedButFormFeedIsKept) {
    qznumora object(" x *\t y\r\n\v+ 1 ", 32, 'i', false);
    EXPECT_EQ(object.getExpression(), "x*y+1");
    EXPECT_EQ(object.get({{"x", "2"}, {"y", "3"}}, 0, 0), "7");
    EXPECT_TRUE(refuses([&] { object.setExpression("x*\fy"); }, "Unknown number value: \fy"));
    EXPECT_EQ(object.getExpression(), "x*\fy");
}

TEST_F(expressionObject, caseFlagLowersOnlyTheExpression) {
    qznumora folded("SIN(X)+PI", 32, 'i', true);
    EXPECT_EQ(folded.getExpression(), "sin(x)+pi");
    // Variable names are not folded.
    EXPECT_TRUE(refuses([&] { folded.get({{"X", "0"}}, 0, 0); },
                        "The required value is not found during the calculation of the expression, id: x"));
    EXPECT_EQ(folded.get({{"x", "0"}}, 5, 0), "3.1416");
    // Nor is the imaginary-unit character: I marks it, the lowered i is a variable.
    EXPECT_EQ(qznumora("2*I", 32, 'I', true).get({{"i", "3"}}, 0, 0), "6");

    qznumora kept("x", 32, 'i', false);
    EXPECT_TRUE(refuses([&] { kept.setExpression("SIN(X)+PI"); }, "Unknown number value: X"));
    EXPECT_EQ(kept.getExpression(), "SIN(X)+PI");
}

struct textCase {
    std::streamsize digits;
    std::int32_t format;
    const char* text;
};

TEST_F(expressionObject, resultTextFollowsDigitsAndFormat) {
    qznumora object("x*y+1", 30, 'i', false);
    const textCase cases[] = {
        {0, 0, "8"},
        {2, hostFormat::fixed, "8.00"},
        {2, hostFormat::scientific, "8.00e+00"},
        {0, hostFormat::showpos, "+8"},
        {1, hostFormat::scientific | hostFormat::showpos, "+8.0e+00"},
        // Flags that do not shape the text, and a bit of no flag.
        {0, hostFormat::uppercase, "8"},
        {0, hostFormat::dec, "8"},
        {0, 0x8000, "8"},
    };
    for (const textCase& c : cases) {
        EXPECT_EQ(object.get({{"x", "2"}, {"y", "3.5"}}, c.digits, c.format), c.text) << c.format;
        EXPECT_EQ(object.get_from_native_real({{"x", 2.0}, {"y", 3.5}}, c.digits, c.format), c.text) << c.format;
    }
    EXPECT_EQ(object.get({{"x", "2"}, {"y", "-0.5"}}, 0, 0), "0");
    EXPECT_EQ(object.get({{"x", "2"}, {"y", "-0.5"}}, 2, hostFormat::fixed), "0.00");
}

// A negative digit count goes to the number library as it is. Without a
// layout flag every release writes a zero; with one, releases before 1.81
// (legacyText) keep the point of the fixed layout and fail where later ones
// write a zero.
TEST_F(expressionObject, negativeDigitCountIsTheLibrarysOwn) {
    qznumora object("x", 16, 'i', false);
    const textValues value{{"x", "12345678"}};
    for (const std::streamsize digits : {-1, -2, -30}) {
        EXPECT_EQ(object.get(value, digits, 0), "0") << digits;
        EXPECT_EQ(object.get({{"x", "-3.25"}}, digits, 0), "-0") << digits;
    }
    const auto scientificTwoShort = [&] { return object.get(value, -2, hostFormat::scientific); };
    if constexpr (boostRelease::legacyText) {
        EXPECT_EQ(object.get(value, -1, hostFormat::fixed), "12345680.");
        EXPECT_TRUE(testing::throwsWithMessage<std::length_error>(scientificTwoShort, "basic_string::_M_replace_aux"));
    } else {
        EXPECT_EQ(object.get(value, -1, hostFormat::fixed), "12345680");
        EXPECT_EQ(scientificTwoShort(), "0e+00");
    }
}

TEST_F(expressionObject, specialValuesAreWords) {
    qznumora object("x", 32, 'i', false);
    const realValues nan{{"x", std::numeric_limits<double>::quiet_NaN()}};
    const realValues inf{{"x", std::numeric_limits<double>::infinity()}};
    const realValues minusInf{{"x", -std::numeric_limits<double>::infinity()}};
    for (const std::streamsize digits : {0, 1, 5, 100}) {
        for (const std::int32_t format : {0, int(hostFormat::fixed), int(hostFormat::scientific),
                                          int(hostFormat::showpos), int(hostFormat::showpoint),
                                          int(hostFormat::floatfield)}) {
            EXPECT_EQ(object.get_from_native_real(nan, digits, format), "nan") << digits << ' ' << format;
            EXPECT_EQ(object.get_from_native_real(minusInf, digits, format), "-inf") << digits << ' ' << format;
            EXPECT_EQ(object.get_from_native_real(inf, digits, format),
                      format == hostFormat::showpos ? "+inf" : "inf")
                << digits << ' ' << format;
        }
    }
}

TEST_F(expressionObject, digitCountZeroShowsEveryStoredDigit) {
    const std::pair<std::uint32_t, std::size_t> cases[] = {
        {16, 40}, {24, 48}, {96, 120}, {1024, 1048}, {6144, 6168}, {8192, 8216}};
    for (const auto& [level, digits] : cases)
        EXPECT_EQ(digitsOfOneThird(qznumora("t", level, 'i', false)), digits) << level;
}

TEST_F(expressionObject, failedEvaluationLeavesObjectUsable) {
    qznumora object("x*y+1", 30, 'i', false);
    EXPECT_TRUE(refuses([&] { object.get({{"x", "2"}}, 0, 0); },
                        "The required value is not found during the calculation of the expression, id: y"));
    EXPECT_THROW(object.get({{"x", "2"}, {"y", "?"}}, 0, 0), std::runtime_error);
    EXPECT_EQ(object.get({{"x", "2"}, {"y", "3.5"}}, 0, 0), "8");
    EXPECT_EQ(object.getExpression(), "x*y+1");
}

TEST(toStreamFlags, mapsEachHostFlagToItsStreamFlag) {
    using std::ios_base;
    const std::pair<std::int32_t, ios_base::fmtflags> cases[] = {
        {0x4000, ios_base::boolalpha},
        {0x200, ios_base::dec},
        {0x2000, ios_base::fixed},
        {0x800, ios_base::hex},
        {0x100, ios_base::internal},
        {0x40, ios_base::left},
        {0x400, ios_base::oct},
        {0x80, ios_base::right},
        {0x1000, ios_base::scientific},
        {0x8, ios_base::showbase},
        {0x10, ios_base::showpoint},
        {0x20, ios_base::showpos},
        {0x1, ios_base::skipws},
        {0x2, ios_base::unitbuf},
        {0x4, ios_base::uppercase},
        {0x1c0, ios_base::left | ios_base::right | ios_base::internal},
        {0xe00, ios_base::dec | ios_base::oct | ios_base::hex},
        {0x3000, ios_base::fixed | ios_base::scientific},
        // Bits of no member are dropped.
        {0x8000, ios_base::fmtflags{}},
        {0x8000 | 0x20 | 0x1000, ios_base::showpos | ios_base::scientific},
        {0, ios_base::fmtflags{}},
    };
    for (const auto& [host, stream] : cases) EXPECT_EQ(toStreamFlags(host), stream) << std::hex << host;
}

}  // namespace
}  // namespace numora
