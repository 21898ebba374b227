// The evaluator and the evaluation entries: lookups, the failures they report,
// and how value texts and doubles become numbers of the level.
#include <gtest/gtest.h>

#include <ios>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "engine/qzeval.hpp"
#include "level_types.hpp"
#include "tree_dump.hpp"

namespace numora {
namespace {

using textValues = std::map<std::string, std::string>;
using realValues = std::map<std::string, double>;

template <class T>
class evaluation : public ::testing::Test {
protected:
    static std::shared_ptr<qzeval<T>> parse(const std::string& text) { return std::make_shared<qzeval<T>>(text, 'i'); }
    static std::string allDigits(const T& x) { return x.str(0, std::ios_base::fmtflags{}); }
};

TYPED_TEST_SUITE(evaluation, testing::levelTypes, testing::levelName);

// Evaluating the tree for the value texts fails with exactly this exception and message.
template <class T, class Exception>
::testing::AssertionResult failsWith(const qzeval<T>& root, const textValues& values, const std::string& message) {
    return testing::throwsWithMessage<Exception>([&] { root.calculateFromStrings(values); }, message);
}
template <class T>
::testing::AssertionResult refused(const std::string& text, const textValues& values, const std::string& message) {
    return failsWith<T, std::invalid_argument>(qzeval<T>(text, 'i'), values, message);
}

std::string valueNotFound(const std::string& id) {
    return "The required value is not found during the calculation of the expression, id: " + id;
}
std::string functionNotFound(const std::string& id) {
    return "The required function is not found during the calculation of the expression, id: " + id;
}
std::string unreadable(const std::string& text) {
    return "Unable to parse the string \"" + text + "\" as a floating point value.";
}

TYPED_TEST(evaluation, variablesAreLookedUpByExactName) {
    // The first operand is evaluated first, so x is the one reported.
    EXPECT_TRUE(refused<TypeParam>("x+y", {}, valueNotFound("x")));
    EXPECT_TRUE(refused<TypeParam>("x", {{"X", "1"}}, valueNotFound("x")));
    // Names that no node uses change nothing, whatever they look like.
    const auto root = this->parse("x+1");
    EXPECT_EQ(root->calculateFromStrings({{"x", "2"}, {"X", "7"}, {"y", "5"}, {"xx", "9"}, {"", "4"}}), 3);
    EXPECT_EQ(this->parse("2*3+1")->calculateFromStrings({}), 7);
    EXPECT_EQ(this->parse("2*3+1")->calculateFromReals({}), 7);
}

TYPED_TEST(evaluation, bothOperandsOfLogicalOperatorsAreEvaluated) {
    for (const char* text : {"1|1/0", "0&1/0"})
        EXPECT_TRUE(refused<TypeParam>(text, {}, "Division by zero during the '/' operation")) << text;
}

TYPED_TEST(evaluation, functionsAreLookedUpByNumberOfArguments) {
    EXPECT_TRUE(refused<TypeParam>("sin(1,2)", {}, functionNotFound("sin")));
    EXPECT_TRUE(refused<TypeParam>("foo(2)", {}, functionNotFound("foo")));
    // Arguments are evaluated before the name is searched.
    EXPECT_TRUE(refused<TypeParam>("foo(x)", {}, valueNotFound("x")));
    EXPECT_TRUE(refused<TypeParam>("sin(x)", {}, valueNotFound("x")));
}

TYPED_TEST(evaluation, operatorWithoutFirstOperandEvaluatesNothing) {
    const auto root = this->parse("x+y");
    delete root->left;
    root->left = nullptr;
    // y is absent too, but no operand is evaluated once the first one is missing.
    EXPECT_TRUE((failsWith<TypeParam, std::invalid_argument>(*root, {}, functionNotFound("+"))));
}

TYPED_TEST(evaluation, unfinishedNodeIsAnInternalError) {
    const auto root = this->parse("1+x*2");
    root->right->left->kind = 'e';
    EXPECT_TRUE((failsWith<TypeParam, std::runtime_error>(
        *root, {{"x", "1"}}, "Unknown error during the calculation of the expression, id: x, kind: e")));
}

TYPED_TEST(evaluation, everyValueTextIsReadInNameOrder) {
    const auto root = this->parse("x");
    // y is not used, yet its text is read and refused.
    EXPECT_TRUE((failsWith<TypeParam, std::runtime_error>(*root, {{"x", "2"}, {"y", "abc"}}, unreadable("abc"))));
    EXPECT_TRUE((failsWith<TypeParam, std::runtime_error>(*root, {{"b", "1q"}, {"a", "2q"}}, unreadable("2q"))));
    // "B" sorts before "a".
    EXPECT_TRUE((failsWith<TypeParam, std::runtime_error>(*root, {{"B", "1q"}, {"a", "2q"}}, unreadable("1q"))));
}

TYPED_TEST(evaluation, valueTextsCarrySignsExponentsAndSpecialValues) {
    using T = TypeParam;
    const auto x = this->parse("x");
    const T small = x->calculateFromStrings({{"x", "-2.5e-3"}});
    EXPECT_EQ(small, T("-0.0025"));
    EXPECT_EQ(this->allDigits(small), "-0.0025");
    // Reading stops at an embedded NUL.
    EXPECT_EQ(x->calculateFromStrings({{"x", std::string("12\0xyz", 6)}}), 12);

    const auto sum = this->parse("x+1");
    const T inf = sum->calculateFromStrings({{"x", "inf"}});
    EXPECT_TRUE(boost::multiprecision::isinf(inf) && inf > 0);
    const T minusInf = sum->calculateFromStrings({{"x", "-inf"}});
    EXPECT_TRUE(boost::multiprecision::isinf(minusInf) && minusInf < 0);
    EXPECT_TRUE(boost::multiprecision::isnan(sum->calculateFromStrings({{"x", "nan"}})));
    // The literal nan is no failure either.
    EXPECT_TRUE(boost::multiprecision::isnan(this->parse("nan*0+1")->calculateFromStrings({})));
}

TYPED_TEST(evaluation, specialDoublesFlowThrough) {
    using T = TypeParam;
    const auto sum = this->parse("x+1");
    const T inf = sum->calculateFromReals({{"x", std::numeric_limits<double>::infinity()}});
    EXPECT_TRUE(boost::multiprecision::isinf(inf) && inf > 0);
    const T minusInf = sum->calculateFromReals({{"x", -std::numeric_limits<double>::infinity()}});
    EXPECT_TRUE(boost::multiprecision::isinf(minusInf) && minusInf < 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(boost::multiprecision::isnan(sum->calculateFromReals({{"x", nan}})));
}

TYPED_TEST(evaluation, doubleTakesItsExactBinaryValue) {
    using T = TypeParam;
    // The double nearest to one tenth, written out in full.
    const std::string binaryTenth = "0.1000000000000000055511151231257827021181583404541015625";
    const auto x = this->parse("x");
    const T fromText = x->calculateFromStrings({{"x", "0.1"}});
    const T fromDouble = x->calculateFromReals({{"x", 0.1}});
    EXPECT_EQ(this->allDigits(fromText), "0.1");
    const std::string doubleDigits = this->allDigits(fromDouble);
    // The first 17 significant digits agree with one tenth, the 18th does not.
    EXPECT_EQ(doubleDigits.substr(0, 19), "0.10000000000000000");
    EXPECT_EQ(doubleDigits.substr(19, 1), "5");
    if (testing::levelDigits<T> >= 64) {
        EXPECT_EQ(doubleDigits, binaryTenth);
    } else {  // the level holds fewer digits than the expansion
        EXPECT_TRUE(testing::nearReference(fromDouble, binaryTenth.c_str()));
    }
}

TYPED_TEST(evaluation, sameTreeAnswersForEachMap) {
    const auto root = this->parse("x*y-1");
    const std::string tree = testing::dumpTree(*root);
    const textValues first{{"x", "2"}, {"y", "3"}};
    const realValues second{{"x", 5.0}, {"y", 7.0}};
    EXPECT_EQ(root->calculateFromStrings(first), 5);
    EXPECT_EQ(root->calculateFromReals(second), 34);
    EXPECT_EQ(root->calculateFromStrings(first), 5);
    EXPECT_EQ(testing::dumpTree(*root), tree);
    EXPECT_EQ(first.at("x"), "2");
    EXPECT_EQ(second.at("y"), 7.0);
}

}  // namespace
}  // namespace numora
