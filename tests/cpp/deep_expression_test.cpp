// Trees far deeper than any call stack could follow node by node: long chains
// of one operator, deep brackets, signs and calls. Each must parse to the tree
// the rules give, evaluate to the right value, report the first fault of the
// evaluation order, and be freed (a failed parse included) without a crash;
// the sanitizer build checks that nothing leaks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/qzeval.hpp"
#include "level_types.hpp"
#include "expression/qznumora.hpp"
#include "tables/level_statics.hpp"
#include "tree_dump.hpp"

namespace numora {
namespace {

using level16 = levelNumber<16>;
using level8192 = levelNumber<8192>;
using textValues = std::map<std::string, std::string>;
using testing::throwsWithMessage;

template <class T = level16>
std::shared_ptr<qzeval<T>> parse(const std::string& text) {
    return std::make_shared<qzeval<T>>(text, 'i');
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t n = 0; n < times; ++n) out += piece;
    return out;
}

// term op term op ... term, `terms` terms.
std::string chain(const std::string& term, const std::string& op, std::size_t terms) {
    return term + repeated(op + term, terms - 1);
}

// Nodes on the longest path from the root to a leaf.
template <class T>
std::size_t depthOf(const qzeval<T>& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const qzeval<T>*, std::size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (node->left) pending.push_back({node->left, depth + 1});
        if (node->right) pending.push_back({node->right, depth + 1});
    }
    return deepest;
}

const std::string emptyMessage = "Expression string is empty or some substring within brackets is empty";

std::string valueNotFound(const std::string& id) {
    return "The required value is not found during the calculation of the expression, id: " + id;
}

TEST(deepExpression, longChainAtTheHighestLevel) {
    const std::size_t terms = 20000;
    const auto root = parse<level8192>(chain("x", "+", terms));
    EXPECT_EQ(depthOf(*root), terms);
    EXPECT_EQ(root->calculateFromStrings({{"x", "1.25"}}), level8192("25000"));
}

TEST(deepExpression, longChainGroupsToTheRight) {
    const std::size_t terms = 200000;
    const auto root = parse(chain("x", "-", terms));
    EXPECT_EQ(depthOf(*root), terms);
    // x-(x-(x-...)): the terms alternate in sign, and an even count cancels.
    EXPECT_EQ(testing::dumpTree(*root), repeated("(x - ", terms - 1) + "x" + repeated(")", terms - 1));
    EXPECT_EQ(root->calculateFromStrings({{"x", "3.5"}}), level16(0));
    EXPECT_EQ(parse(chain("x", "+", terms))->calculateFromStrings({{"x", "0.5"}}), level16(100000));
}

TEST(deepExpression, deepBracketsAndSigns) {
    const std::size_t n = 100000;
    const textValues x{{"x", "2.5"}};
    EXPECT_EQ(parse(repeated("(", n) + "x" + repeated(")", n))->calculateFromStrings(x), level16("2.5"));
    // A sign means 0 minus (or plus) all the rest: one level per sign.
    const auto even = parse(repeated("-", n) + "x");
    EXPECT_EQ(depthOf(*even), n + 1);
    EXPECT_EQ(even->calculateFromStrings(x), level16("2.5"));
    EXPECT_EQ(parse(repeated("-", n - 1) + "x")->calculateFromStrings(x), level16("-2.5"));
    EXPECT_EQ(parse(repeated("+-", n / 2) + "+x")->calculateFromStrings(x), level16("2.5"));
    // Brackets and signs nested in each other: -(-(-(...x...))).
    EXPECT_EQ(parse(repeated("-(", n - 1) + "-x" + repeated(")", n - 1))->calculateFromStrings(x),
              level16("2.5"));
}

TEST(deepExpression, manyComputedOperandsWaitAtOnce) {
    // (x*x)-((x*x)-(...)): every product waits for the whole rest of the chain.
    const std::size_t terms = 100001;
    EXPECT_EQ(parse(chain("(x*x)", "-", terms))->calculateFromStrings({{"x", "1.5"}}), level16("2.25"));
    EXPECT_EQ(parse<level8192>(chain("(x*x)", "-", 2001))->calculateFromReals({{"x", 1.5}}), level8192("2.25"));
    // The same with calls: sqrt(x)+(sqrt(x)+(...)).
    EXPECT_EQ(parse(chain("sqrt(x)", "+", 1000))->calculateFromStrings({{"x", "4"}}), level16(2000));
}

TEST(deepExpression, deepNestedCallsMatchTheIteratedRoutine) {
    const std::size_t n = 10000;
    const auto root = parse(repeated("sin(", n) + "x" + repeated(")", n));
    EXPECT_EQ(depthOf(*root), n + 1);
    const auto& sine = levelStatics<level16>::unaryFunctions.at("sin");
    level16 expected("0.75");
    for (std::size_t k = 0; k < n; ++k) expected = sine(expected);
    EXPECT_EQ(root->calculateFromStrings({{"x", "0.75"}}), expected);
}

TEST(deepExpression, deepLeftNestedAndZigzagTrees) {
    const std::size_t n = 100000;
    // ((((x+1)+1)+1)...)+1: each level's first operand is the deep one.
    const auto leftNested = parse(repeated("(", n - 1) + "x" + repeated("+1)", n - 1) + "+1");
    EXPECT_EQ(depthOf(*leftNested), n + 1);
    EXPECT_EQ(leftNested->calculateFromStrings({{"x", "0.5"}}), level16("100000.5"));

    // The deep side alternates: (...)+1 holds the rest as its first operand, 1+(...) as its second.
    std::string zigzag;
    for (std::size_t k = 0; k < n; ++k) zigzag += k % 2 == 0 ? "(" : "1+(";
    zigzag += "x";
    for (std::size_t k = n; k-- > 0;) zigzag += k % 2 == 0 ? ")+1" : ")";
    const auto zig = parse(zigzag);
    EXPECT_EQ(depthOf(*zig), n + 1);
    EXPECT_EQ(zig->calculateFromStrings({{"x", "0.5"}}), level16("100000.5"));
}

// Every failure below is raised at the bottom of a deep tree or after a huge
// first operand was built; all that was built is freed on the way out.
struct deepFailure {
    const char* name;
    std::string text;
    std::string message;
};

class deepParseFailure : public ::testing::TestWithParam<deepFailure> {};

TEST_P(deepParseFailure, reportsTheFailingPart) {
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>([&] { parse(GetParam().text); }, GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    deep, deepParseFailure,
    ::testing::Values(
        deepFailure{"bracketsAroundAnEmptyOperand", repeated("(", 100000) + "a+" + repeated(")", 100000), emptyMessage},
        deepFailure{"emptyLastOperandOfALongChain", chain("x", "+", 100000) + "+", emptyMessage},
        deepFailure{"badLiteralAtTheBottom", repeated("(", 50000) + "ab" + repeated("+1)", 50000),
                    "Unknown number value: ab"},
        deepFailure{"emptyArgumentOfTheInnermostCall", repeated("sin(", 10000) + repeated(")", 10000), emptyMessage},
        deepFailure{"imaginaryUnitBehindManySigns", repeated("-", 100000) + "i",
                    "Complex number indicator was founded in the expression: i. Not implemented at the moment"},
        deepFailure{"adjacentGroupsDeepInside", repeated("x*(", 50000) + "(x)(y)" + repeated(")", 50000),
                    "Expression cannot be parsed: there may be no mathematical operation between brackets"}),
    [](const ::testing::TestParamInfo<deepFailure>& info) { return std::string(info.param.name); });

TEST(deepExpression, firstFaultOfTheEvaluationOrderIsReported) {
    const std::size_t n = 50000;
    // Left before right: of two missing variables in a long chain, the first.
    const std::string longChain = chain("x", "+", n) + "+y+" + chain("x", "+", n) + "+z";
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>(
        [&] { parse(longChain)->calculateFromStrings({{"x", "1"}}); }, valueNotFound("y")));
    // The deep first operand is finished before the shallow second one starts.
    const std::string leftDeep = repeated("(", n) + "a" + repeated("+1)", n) + "+b";
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>([&] { parse(leftDeep)->calculateFromStrings({}); },
                                                         valueNotFound("a")));
    const std::string divisionFirst = repeated("(", n) + "1/0" + repeated("+1)", n) + "+q";
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>([&] { parse(divisionFirst)->calculateFromStrings({}); },
                                                         "Division by zero during the '/' operation"));
    // Arguments before the name is looked up; a whole call before the operand after it.
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>(
        [&] { parse("foo(" + chain("1", "+", n) + "+q)")->calculateFromStrings({}); }, valueNotFound("q")));
    EXPECT_TRUE(throwsWithMessage<std::invalid_argument>(
        [&] { parse("foo(" + chain("1", "+", n) + ")+q")->calculateFromStrings({}); },
        "The required function is not found during the calculation of the expression, id: foo"));
}

TEST(deepExpression, throughTheExpressionObject) {
    // Blanks are removed and the bracket balance is checked before the parse.
    const std::size_t n = 100000;
    qznumora expression(repeated("( ", n) + "x" + repeated(" )", n) + " * (" + chain("x", " + ", n) + ")", 16, 'i',
                        false);
    EXPECT_EQ(expression.get({{"x", "2"}}, 0, 0), "400000");
}

}  // namespace
}  // namespace numora
