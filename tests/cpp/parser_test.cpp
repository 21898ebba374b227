// The parser: trees of well-formed texts and the failures of bad ones.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/qzeval.hpp"
#include "tree_dump.hpp"

namespace numora {
namespace {

using level16 = levelNumber<16>;

// Parses the text into a level-16 tree and returns its canonical dump. A parse failure leaves as
// an exception, so a case whose text is refused fails the test and yields no dump.
std::string parseAndDump(const std::string& text, char unit = 'i') {
    const auto root = std::make_shared<qzeval<level16>>(text, unit);
    return testing::dumpTree(*root);
}

struct treeCase {
    const char* text;
    // The imaginary unit. A one-letter text equal to it is refused, so with 'j' the letter i
    // parses as an ordinary variable, as the "2*i" case shows.
    char unit;
    const char* tree;
};

// The case's name in test listings and failures.
void PrintTo(const treeCase& c, std::ostream* os) { *os << '"' << c.text << "\" unit '" << c.unit << '\''; }

// Each treeCase becomes one named instance, and PrintTo gives its text and unit in the listing.
class parsedTree : public ::testing::TestWithParam<treeCase> {};

TEST_P(parsedTree, dumpsAs) {
    // Streaming the text after the check repeats it beside the mismatch, so a failing case is easy
    // to find.
    EXPECT_EQ(parseAndDump(GetParam().text, GetParam().unit), GetParam().tree) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(workedExamples, parsedTree, ::testing::Values(
    treeCase{"x*y+1", 'i', "((x * y) + 1)"},
    treeCase{"8-2-1", 'i', "(8 - (2 - 1))"},
    treeCase{"2^3^2", 'i', "(2 ^ (3 ^ 2))"},
    treeCase{"a-b+c", 'i', "((a - b) + c)"},
    treeCase{"a=b<c", 'i', "(a = (b < c))"},
    treeCase{"a<b=c", 'i', "((a < b) = c)"},
    treeCase{"1-2*3^2", 'i', "(1 - (2 * (3 ^ 2)))"},
    treeCase{"-a-b", 'i', "(0 - (a - b))"},
    treeCase{"--a", 'i', "(0 - (0 - a))"},
    treeCase{"2*-3-1", 'i', "(2 * (0 - (3 - 1)))"},
    treeCase{"2*-3+1", 'i', "((2 * (0 - 3)) + 1)"},
    treeCase{"a&b=c", 'i', "(a & (b = c))"},
    treeCase{"3-(-2)", 'i', "(3 - (0 - 2))"},
    treeCase{"((2))", 'i', "2"},
    treeCase{"(2)+(3)", 'i', "(2 + 3)"},
    treeCase{"sin(x)^2", 'i', "(sin[x] ^ 2)"},
    treeCase{"-sin(x)", 'i', "(0 - sin[x])"},
    treeCase{"atan(x,y)", 'i', "atan[x; y]"},
    treeCase{"2(3)", 'i', "2[3]"},
    treeCase{"pi(2)", 'i', "pi[2]"},
    treeCase{"pix", 'i', "pi"},
    treeCase{"inf", 'i', "inf"},
    treeCase{"x", 'i', "x"},
    treeCase{"e", 'i', "e"},
    treeCase{"2*i", 'j', "(2 * i)"},
    // More of the grouping and sign rules.
    treeCase{"8/4/2", 'i', "(8 / (4 / 2))"},
    treeCase{"a/b*c", 'i', "((a / b) * c)"},
    treeCase{"a-b-c+d", 'i', "((a - (b - c)) + d)"},
    treeCase{"2^-1-1", 'i', "(2 ^ (0 - (1 - 1)))"},
    treeCase{"a|b&c", 'i', "(a | (b & c))"},
    treeCase{"+a", 'i', "(0 + a)"}
));

}  // namespace
}  // namespace numora
