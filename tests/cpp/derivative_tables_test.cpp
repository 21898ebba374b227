// The derivative tables of every level: the points they refuse, their values
// with NaN and infinities, key order and missed searches.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "level_types.hpp"
#include "decimal_text/decimal_text.hpp"
#include "tables/level_statics.hpp"

namespace numora {
namespace {

// Checks the derivative tables that levelStatics<T> keeps for every level type: each table maps an
// operator or function key to a callable that takes two numbers. The left table holds the binary
// operators and the one-argument functions, and the right table holds only the binary operators.
// The fixture's apply picks a table by side, looks up the key and calls the entry on two operands
// parsed from decimal text. The tests cover the exact refusal messages, values at NaN and
// infinities, which operand each entry ignores, the walk order of the keys, and keys that are
// absent.
enum class side { left, right };

template <class T>
class derivativeTables : public ::testing::Test {
protected:
    // Looks the key up with at, so a key missing from the table fails the test instead of being
    // skipped, and parses both operands with readDecimal<T> before the call.
    static T apply(side which, const char* key, const char* x, const char* y) {
        const auto& table = which == side::left ? levelStatics<T>::leftDerivatives : levelStatics<T>::rightDerivatives;
        return table.at(key)(readDecimal<T>(x), readDecimal<T>(y));
    }
};
// Every test below runs once for each type in testing::levelTypes, named by testing::levelName.
TYPED_TEST_SUITE(derivativeTables, testing::levelTypes, testing::levelName);

// An empty y marks a one-argument function, which is then tried with several second operands.
struct refusalCase {
    side which;
    const char* key;
    const char* x;
    const char* y;
    const char* message;
};

// throwsWithMessage compares these texts in full, so each one must match the library's wording
// character for character.
const char logMessage[] = "Division by zero during the computation of the natural logarithm derivative";
const char sqrtMessage[] = "Division by zero during the computation of the sqrt derivative";
const char acosMessage[] = "Division by zero during the computation of the arccos derivative";
const char asinMessage[] = "Division by zero during the computation of the arcsin derivative";
const char leftDivideMessage[] = "Division by zero during the computation the left path of the derivative";
const char rightDivideMessage[] = "Division by zero during the computation of right path of the derivative";

// Each case must throw std::invalid_argument carrying its own message, and no other exception type
// counts.
TYPED_TEST(derivativeTables, zeroDivisorsAreRefused) {
    // "-0" reads as zero: the library keeps no sign on a zero.
    const refusalCase cases[] = {
        {side::left, "log", "0", "", logMessage},         {side::left, "log", "-0", "", logMessage},
        {side::left, "sqrt", "0", "", sqrtMessage},       {side::left, "sqrt", "-0", "", sqrtMessage},
        {side::left, "acos", "1", "", acosMessage},       {side::left, "acos", "-1", "", acosMessage},
        {side::left, "asin", "1", "", asinMessage},       {side::left, "asin", "-1", "", asinMessage},
        {side::left, "/", "0", "0", leftDivideMessage},   {side::left, "/", "5", "-0", leftDivideMessage},
        {side::left, "/", "nan", "0", leftDivideMessage}, {side::right, "/", "3", "0", rightDivideMessage},
        {side::right, "/", "3", "-0", rightDivideMessage}, {side::right, "/", "inf", "0", rightDivideMessage},
        {side::right, "/", "nan", "0", rightDivideMessage},
    };
    // Example: log at "0" is tried as (0, 0), (0, nan), (0, inf) and (0, 0) again, and every call
    // must give the same refusal.
    for (const auto& c : cases) {
        // A function entry refuses whatever its second operand is.
        const std::vector<const char*> seconds =
            *c.y != '\0' ? std::vector<const char*>{c.y} : std::vector<const char*>{"0", "nan", "inf", c.x};
        for (const char* y : seconds) {
            SCOPED_TRACE(std::string(c.key) + "(" + c.x + ", " + y + ")");
            EXPECT_TRUE(testing::throwsWithMessage<std::invalid_argument>(
                [&] { this->apply(c.which, c.key, c.x, y); }, c.message));
        }
    }
    // After the refusals, the level's shared zero and one constants must still print bare, without
    // a sign or a point.
    EXPECT_EQ(levelStatics<TypeParam>::zero.str(), "0");
    EXPECT_EQ(levelStatics<TypeParam>::one.str(), "1");
}

struct valueCase {
    side which;
    const char* key;
    const char* x;
    const char* y;
    const char* result;  // a decimal checked to the level's precision, or exactly "nan", "inf", "-inf"
};

// The right derivative of ^ is x^y·ln x, so at (2, 3) it is 8·ln 2, about 5.545.
const char eightLn2[] =
    "5.545177444479562475337856971665412544604001074882042032965440075947148975757557724846906615971349500336"
    "011848164565485869484161886065044456261366013080607695445820566626971481522456308991133387768986800922"
    "91598364191296380138145259945652124419787311620706360362405676261";

// Worked values: left ^ at (2, 3) is y·x^(y−1) = 3·4 = 12. Left / is 1/y, so x = nan still gives
// −0.125 at y = −8. Right / is −x/y², which is −3/4 at (3, 2). acos at 0.6 is −1/√(1−0.36) =
// −1.25. atan at 2 is 1/(1+4) = 0.2.
const valueCase valueCases[] = {
    {side::left, "+", "5", "7", "1"},       {side::left, "-", "nan", "nan", "1"},
    {side::right, "+", "nan", "inf", "1"},  {side::right, "-", "5", "7", "-1"},
    {side::right, "-", "nan", "nan", "-1"}, {side::left, "*", "5", "7", "7"},
    {side::right, "*", "5", "7", "5"},      {side::left, "^", "2", "3", "12"},
    {side::left, "^", "2", "-1", "-0.25"},  {side::right, "^", "0", "2", "nan"},
    {side::right, "^", "-2", "2", "nan"},   {side::left, "/", "5", "4", "0.25"},
    {side::left, "/", "nan", "-8", "-0.125"}, {side::left, "/", "1", "inf", "0"},
    {side::left, "/", "5", "nan", "nan"},   {side::right, "/", "3", "2", "-0.75"},
    {side::right, "/", "3", "inf", "0"},    {side::right, "/", "3", "nan", "nan"},
    {side::right, "/", "-inf", "2", "inf"}, {side::left, "log", "1", "0", "1"},
    {side::left, "log", "-2", "0", "-0.5"}, {side::left, "log", "inf", "0", "0"},
    {side::left, "log", "-inf", "0", "0"},  {side::left, "log", "nan", "0", "nan"},
    {side::left, "sqrt", "1", "0", "0.5"},  {side::left, "sqrt", "4", "0", "0.25"},
    {side::left, "sqrt", "-1", "0", "nan"}, {side::left, "sqrt", "-inf", "0", "nan"},
    {side::left, "sqrt", "inf", "0", "0"},  {side::left, "sqrt", "nan", "0", "nan"},
    {side::left, "atan", "0", "0", "1"},    {side::left, "atan", "2", "0", "0.2"},
    {side::left, "atan", "-2", "0", "0.2"}, {side::left, "atan", "inf", "0", "0"},
    {side::left, "atan", "-inf", "0", "0"}, {side::left, "atan", "nan", "0", "nan"},
    {side::left, "tan", "0", "0", "1"},     {side::left, "tan", "inf", "0", "nan"},
    {side::left, "tan", "-inf", "0", "nan"}, {side::left, "tan", "nan", "0", "nan"},
    {side::left, "acos", "0", "0", "-1"},   {side::left, "acos", "0.6", "0", "-1.25"},
    {side::left, "acos", "-0.6", "0", "-1.25"}, {side::left, "acos", "2", "0", "nan"},
    {side::left, "acos", "inf", "0", "nan"}, {side::left, "acos", "nan", "0", "nan"},
    {side::left, "asin", "0", "0", "1"},    {side::left, "asin", "0.6", "0", "1.25"},
    {side::left, "asin", "-2", "0", "nan"}, {side::left, "asin", "-inf", "0", "nan"},
    {side::left, "asin", "nan", "0", "nan"}, {side::left, "cos", "0", "0", "0"},
    {side::left, "cos", "inf", "0", "nan"}, {side::left, "cos", "nan", "0", "nan"},
    {side::left, "sin", "0", "5", "1"},     {side::left, "sin", "nan", "0", "nan"},
    {side::left, "exp", "0", "5", "1"},     {side::left, "exp", "-inf", "0", "0"},
    {side::left, "exp", "inf", "0", "inf"},
};

// Special values are compared by their printed text. An expected "0" is compared by value, so a
// zero of either sign passes. Every other result goes to nearReference at the level's precision.
template <class T>
::testing::AssertionResult hasResult(const T& value, const char* result) {
    const std::string text(result);
    if (text == "nan" || text == "inf" || text == "-inf") {
        if (value.str() == text) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << value.str() << " is not " << text;
    }
    if (text == "0") {
        if (value == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << value.str() << " is not 0";
    }
    return testing::nearReference(value, result);
}

// The trace line names the side, key and operands, so a failure points to its case.
TYPED_TEST(derivativeTables, valuesWithNanAndInfinities) {
    for (const auto& c : valueCases) {
        SCOPED_TRACE(std::string(c.which == side::left ? "left " : "right ") + c.key + "(" + c.x + ", " + c.y + ")");
        EXPECT_TRUE(hasResult(this->apply(c.which, c.key, c.x, c.y), c.result));
    }
    // The logarithm takes seconds at the top levels; the routine is the same template.
    if (testing::levelDigits<TypeParam> <= 1024) {
        // Runs only at levels of 1024 digits or fewer.
        EXPECT_TRUE(testing::nearReference(this->apply(side::right, "^", "2", "3"), eightLn2));
    }
}

// Each function is evaluated at x with second operand "0", and the result must be identical for
// every other second operand. The comparison is by text, so a NaN result compares equal to itself.
TYPED_TEST(derivativeTables, secondOperandNeverMattersToFunctions) {
    // Points where the sine, cosine and exponential cost nothing even at 8192 digits.
    const std::pair<const char*, const char*> points[] = {
        {"sin", "0"},    {"cos", "0"},    {"tan", "0"},   {"exp", "0"},    {"asin", "0.6"},
        {"acos", "-0.6"}, {"atan", "0.6"}, {"log", "0.6"}, {"sqrt", "0.6"},
    };
    for (const auto& [key, x] : points) {
        // The result with second operand "0" is the reference text for the other second operands.
        const std::string expected = this->apply(side::left, key, x, "0").str();
        // The list includes x itself, so a second operand equal to the first makes no difference
        // either.
        for (const char* y : {"nan", "inf", "-inf", "-7", x}) {
            SCOPED_TRACE(std::string(key) + "(" + x + ", " + y + ")");
            EXPECT_EQ(this->apply(side::left, key, x, y).str(), expected);
        }
    }
}

// The expected order is ascending by byte value: '*' (42), '+' (43), '-' (45), '/' (47) and '^'
// (94) come before the lowercase names.
TYPED_TEST(derivativeTables, walkYieldsKeysInStoredOrder) {
    EXPECT_EQ(testing::keysInWalkOrder(levelStatics<TypeParam>::leftDerivatives),
              (std::vector<std::string>{"*", "+", "-", "/", "^", "acos", "asin", "atan", "cos", "exp", "log", "sin",
                                        "sqrt", "tan"}));
    EXPECT_EQ(testing::keysInWalkOrder(levelStatics<TypeParam>::rightDerivatives),
              (std::vector<std::string>{"*", "+", "-", "/", "^"}));
}

// Uses find rather than at, so an absent key is checked without throwing.
TYPED_TEST(derivativeTables, logicalOperatorsAndRightFunctionsAreMissing) {
    const auto& left = levelStatics<TypeParam>::leftDerivatives;
    const auto& right = levelStatics<TypeParam>::rightDerivatives;
    // "SIN" and the empty key must be absent too, which shows the lookup is exact and
    // case-sensitive.
    for (const std::string key : {"|", "&", "=", ">", "<", "", "SIN", "sinh"}) {
        SCOPED_TRACE("\"" + key + "\"");
        EXPECT_EQ(left.find(key), left.end());
        EXPECT_EQ(right.find(key), right.end());
    }
    for (const std::string key : {"sin", "asin", "cos", "acos", "tan", "atan", "log", "sqrt", "exp"}) {
        SCOPED_TRACE("\"" + key + "\"");
        EXPECT_EQ(right.find(key), right.end());
    }
    // Sizes of 14 and 5 match the walk lists above, which rules out any key beyond those listed.
    EXPECT_EQ(left.size(), 14u);
    EXPECT_EQ(right.size(), 5u);
}

}  // namespace
}  // namespace numora
