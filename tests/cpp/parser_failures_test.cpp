// The parser: texts it refuses, with the exception and message of each, and the
// leaves that read as special numbers or as pi.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "engine/qzeval.hpp"
#include "level_types.hpp"

namespace numora {
namespace {

const std::string emptyText = "Expression string is empty or some substring within brackets is empty";
const std::string adjacentText = "Expression cannot be parsed: there may be no mathematical operation between brackets";
const std::string bracketText = "The given expression contains the wrong location and / or number of brackets";

std::string complexText(const std::string& unit) {
    return "Complex number indicator was founded in the expression: " + unit + ". Not implemented at the moment";
}
std::string numberText(const std::string& literal) { return "Unknown number value: " + literal; }

enum class failure { invalidArgument, outOfRange };

struct badInput {
    std::string text;
    char unit;
    failure type;
    std::string message;  // not checked for outOfRange: the string library words it
};

void PrintTo(const badInput& c, std::ostream* os) { *os << '"' << c.text << "\" unit '" << c.unit << '\''; }

// Parses at one level and reports how it failed: "" when it did not fail.
template <unsigned Digits>
std::string failureOf(const badInput& c, failure& type) {
    try {
        std::make_shared<qzeval<levelNumber<Digits>>>(c.text, c.unit);
    } catch (const std::out_of_range& e) {
        type = failure::outOfRange;
        return e.what();
    } catch (const std::invalid_argument& e) {
        type = failure::invalidArgument;
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception type: " << e.what();
        return "<other>";
    }
    return "<parsed>";
}

class refusedText : public ::testing::TestWithParam<badInput> {};

TEST_P(refusedText, failsWithItsMessage) {
    const badInput& c = GetParam();
    // The same at the lowest and the highest level.
    for (int run = 0; run < 2; ++run) {
        failure type{};
        const std::string message = run == 0 ? failureOf<16>(c, type) : failureOf<8192>(c, type);
        ASSERT_NE(message, "<parsed>");
        EXPECT_EQ(type, c.type);
        if (c.type == failure::invalidArgument) {
            EXPECT_EQ(message, c.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(workedExamples, refusedText, ::testing::Values(
    badInput{"1,5", 'i', failure::invalidArgument, numberText("1,5")},
    badInput{"ab", 'i', failure::invalidArgument, numberText("ab")},
    badInput{"2pi", 'i', failure::invalidArgument, numberText("2pi")},
    // Split at its "-": the first operand 1e is what fails.
    badInput{"1e-5", 'i', failure::invalidArgument, numberText("1e")},
    // Only the last character of a call is dropped, so ")" stays in the argument.
    badInput{"f(a)b", 'i', failure::invalidArgument, numberText("a)")},
    badInput{"f(a,b,c)", 'i', failure::invalidArgument, numberText("b,c")},
    // The first argument g(a is a call with an empty argument.
    badInput{"f(g(a,b),c)", 'i', failure::invalidArgument, emptyText},
    badInput{"sin()", 'i', failure::invalidArgument, emptyText},
    badInput{"a+", 'i', failure::invalidArgument, emptyText},
    badInput{"+", 'i', failure::invalidArgument, emptyText},
    badInput{"f(a,)", 'i', failure::invalidArgument, emptyText},
    badInput{"", 'i', failure::invalidArgument, emptyText},
    badInput{"sin(x)+", 'i', failure::invalidArgument, emptyText},
    badInput{"()", 'i', failure::invalidArgument, bracketText},
    badInput{"(())", 'i', failure::invalidArgument, bracketText},
    badInput{"1+()", 'i', failure::invalidArgument, bracketText},
    badInput{"f(g(,a))", 'i', failure::invalidArgument, bracketText},
    badInput{"f((a,b))", 'i', failure::invalidArgument, bracketText},
    badInput{"(a)(b)", 'i', failure::invalidArgument, adjacentText},
    // Passes at the top, fails when its second operand (b)(c) is parsed.
    badInput{"a+(b)(c)", 'i', failure::invalidArgument, adjacentText},
    // The first argument is the lone "(".
    badInput{"f((,a))", 'i', failure::outOfRange, ""},
    badInput{"2*i", 'i', failure::invalidArgument, complexText("i")},
    badInput{"2*j", 'j', failure::invalidArgument, complexText("j")},
    badInput{"sin(j)", 'j', failure::invalidArgument, complexText("j")},
    // The implied zero of a sign is an operand like any other.
    badInput{"-x", '0', failure::invalidArgument, complexText("0")},
    // The message names the text after its brackets were stripped.
    badInput{"((ab))", 'i', failure::invalidArgument, numberText("ab")},
    badInput{"X", 'i', failure::invalidArgument, numberText("X")},
    // An exponent that the number type cannot hold.
    badInput{"1e2147483648", 'i', failure::invalidArgument, numberText("1e2147483648")}
));

template <class T>
class parsedLeaf : public ::testing::Test {};

using allLevels = ::testing::Types<levelNumber<16>, levelNumber<24>, levelNumber<32>, levelNumber<48>,
                                   levelNumber<64>, levelNumber<96>, levelNumber<128>, levelNumber<192>,
                                   levelNumber<256>, levelNumber<384>, levelNumber<512>, levelNumber<768>,
                                   levelNumber<1024>, levelNumber<2048>, levelNumber<3072>, levelNumber<4096>,
                                   levelNumber<6144>, levelNumber<8192>>;
TYPED_TEST_SUITE(parsedLeaf, allLevels, testing::levelName);

TYPED_TEST(parsedLeaf, specialWordsAreNumbers) {
    for (const char* word : {"inf", "INF", "infinity", "INFINITY", "123456789e2147483647"}) {
        const auto root = std::make_shared<qzeval<TypeParam>>(word, 'i');
        EXPECT_EQ(root->kind, 'n') << word;
        EXPECT_EQ(root->id, word);
        EXPECT_TRUE(boost::multiprecision::isinf(root->value) && root->value > 0) << word;
    }
    for (const char* word : {"nan", "NAN", "NaN", "nanx", "nane"}) {
        const auto root = std::make_shared<qzeval<TypeParam>>(word, 'i');
        EXPECT_EQ(root->kind, 'n') << word;
        EXPECT_EQ(root->id, word);
        EXPECT_TRUE(boost::multiprecision::isnan(root->value)) << word;
    }
}

const std::string piDecimals =
    "141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067982148086513282306647093844609550582231725359408128481117";

// Pi's first `count` significant digits, rounded half up (no tie can occur).
std::string piRounded(std::size_t count) {
    const std::string all = "3" + piDecimals;
    std::string digits = all.substr(0, count);
    if (all[count] >= '5') {
        std::size_t i = digits.size();
        while (digits[--i] == '9') digits[i] = '0';
        ++digits[i];
    }
    return digits;
}

TYPED_TEST(parsedLeaf, piFromItsFixedText) {
    using backend = typename TypeParam::backend_type;
    constexpr unsigned level = backend::cpp_dec_float_digits10;
    ASSERT_EQ(piDecimals.size(), 156u);
    for (const char* text : {"pi", "pix", "pi2"}) {
        const auto root = std::make_shared<qzeval<TypeParam>>(text, 'i');
        ASSERT_EQ(root->kind, 'n') << text;
        EXPECT_EQ(root->id, "pi") << text;
        EXPECT_EQ(root->left, nullptr);
        if (level < 192) {
            // The level holds fewer digits than the text: its own digits are pi's.
            const std::string digits = piRounded(level);
            const std::string expected = digits.substr(0, 1) + "." + digits.substr(1) + "e+00";
            EXPECT_EQ(root->value.str(level - 1, std::ios_base::scientific), expected) << text;
        } else {
            // Exactly the 156 decimals, then zeros.
            EXPECT_EQ(root->value.str(level, std::ios_base::fixed),
                      "3." + piDecimals + std::string(level - 156, '0'))
                << text;
        }
    }
}

}  // namespace
}  // namespace numora
