// The value tables of every level: truth values with NaN and infinities, the
// refusal of a zero divisor, function values, key order and missed searches.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "level_types.hpp"
#include "decimal_text/decimal_text.hpp"
#include "tables/level_statics.hpp"

namespace numora {
namespace {

// Fixture for every level type. Operands are written as decimal text and operations are looked up
// by key, so each case is written once and runs at every level.
template <class T>
class valueTables : public ::testing::Test {
protected:
    static T number(const char* text) { return readDecimal<T>(text); }
    static T apply(const char* key, const char* first, const char* second) {
        return levelStatics<T>::binaryOperations.at(key)(number(first), number(second));
    }
    static T apply(const char* key, const char* x) { return levelStatics<T>::unaryFunctions.at(key)(number(x)); }
};
// levelName names each instance, so every test below runs once per type in testing::levelTypes and
// reports which level failed.
TYPED_TEST_SUITE(valueTables, testing::levelTypes, testing::levelName);

struct binaryCase {
    const char* first;
    const char* key;
    const char* second;
    const char* result;  // exact text of the result at every level
};

// The library keeps no sign on a zero, so "-0" reads as plain zero; it must
// still count as zero wherever the zero test matters.
const binaryCase truthCases[] = {
    {"0", "|", "0", "0"},     {"0", "|", "5", "1"},     {"nan", "|", "0", "1"},   {"0", "|", "nan", "1"},
    {"2", "|", "3", "1"},     {"-0", "|", "0", "0"},    {"-inf", "|", "0", "1"},  {"0", "&", "5", "0"},
    {"5", "&", "0", "0"},     {"2", "&", "3", "1"},     {"nan", "&", "1", "1"},   {"nan", "&", "nan", "1"},
    {"nan", "&", "0", "0"},   {"0", "&", "nan", "0"},   {"1", "&", "-0", "0"},    {"inf", "&", "-inf", "1"},
    {"nan", "=", "nan", "0"}, {"nan", "=", "1", "0"},   {"1", ">", "nan", "0"},   {"nan", ">", "1", "0"},
    {"1", "<", "nan", "0"},   {"nan", "<", "1", "0"},   {"inf", "=", "inf", "1"}, {"inf", "=", "-inf", "0"},
    {"inf", ">", "1", "1"},   {"1", "<", "inf", "1"},   {"-inf", "<", "-1e99", "1"},
    {"-inf", ">", "-1e99", "0"}, {"1", "=", "1", "1"},  {"2", ">", "1", "1"},     {"1", ">", "2", "0"},
    {"1", "<", "1", "0"},     {"-0", "=", "0", "1"},    {"0.1", "=", "0.10", "1"}, {"-2", "<", "-1", "1"},
};

// Logic and comparison keys must print exactly "0" or "1". NaN is nonzero for | and &, so nan & 1
// gives 1 and nan & 0 gives 0. Every comparison involving NaN is 0, even nan = nan.
TYPED_TEST(valueTables, truthValuesAreExactlyOneOrZero) {
    for (const auto& c : truthCases) {
        // Names the operands, so a failure inside the loop shows which case it came from.
        SCOPED_TRACE(std::string(c.first) + " " + c.key + " " + c.second);
        const TypeParam result = this->apply(c.key, c.first, c.second);
        // The result is compared as text, so a truth value must print as plain "0" or "1" at every
        // level.
        EXPECT_EQ(result.str(), c.result);
    }
}

TYPED_TEST(valueTables, arithmeticKeysReachTheirRoutines) {
    // Infinities follow IEEE rules: inf - inf is nan and inf / -2 is -inf. Since zero carries no
    // sign, -1 / inf prints as "0".
    const binaryCase cases[] = {
        {"2", "+", "3", "5"},   {"2", "-", "3", "-1"}, {"2", "*", "3", "6"},    {"3", "/", "4", "0.75"},
        {"2", "^", "10", "1024"}, {"-1", "/", "inf", "0"}, {"inf", "+", "1", "inf"}, {"inf", "-", "inf", "nan"},
        {"5", "/", "nan", "nan"}, {"0", "/", "5", "0"}, {"nan", "/", "2", "nan"}, {"inf", "/", "-2", "-inf"},
        // A NaN operand is never lost, except in C's 1 for nan^0 and 1^nan.
        {"inf", "+", "nan", "nan"}, {"-inf", "+", "nan", "nan"}, {"inf", "-", "nan", "nan"},
        {"-inf", "-", "nan", "nan"}, {"nan", "-", "-inf", "nan"}, {"-inf", "^", "nan", "nan"},
        {"inf", "^", "nan", "nan"}, {"nan", "^", "-inf", "nan"}, {"-1", "^", "nan", "nan"},
        {"nan", "^", "0", "1"},     {"nan", "^", "-0", "1"},     {"1", "^", "nan", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.key + " " + c.second);
        EXPECT_EQ(this->apply(c.key, c.first, c.second).str(), c.result);
    }
}

// Every dividend, including 0, the infinities and NaN, must be refused with this exact message.
// The divisor is tried in three spellings that all read as zero, because the library keeps no sign
// on a zero.
TYPED_TEST(valueTables, zeroDivisorIsRefused) {
    for (const char* dividend : {"5", "0", "inf", "-inf", "nan", "-5"}) {
        for (const char* divisor : {"0", "-0", "0.000"}) {
            SCOPED_TRACE(std::string(dividend) + " / " + divisor);
            // throwsWithMessage checks the message text as well as the exception type.
            EXPECT_TRUE(testing::throwsWithMessage<std::invalid_argument>(
                [&] { this->apply("/", dividend, divisor); }, "Division by zero during the '/' operation"));
        }
    }
    // The smallest nonzero divisor is divided by.
    EXPECT_TRUE(this->apply("/", "1", "1e-100") == this->number("1e100"));
}

// Unlike a zero divisor, a function argument outside its domain does not throw. It yields -inf,
// nan or 0.
TYPED_TEST(valueTables, domainFaultsComeBackAsValues) {
    EXPECT_EQ(this->apply("log", "0").str(), "-inf");
    EXPECT_EQ(this->apply("sqrt", "-1").str(), "nan");
    EXPECT_EQ(this->apply("log", "-1").str(), "nan");
    EXPECT_EQ(this->apply("asin", "2").str(), "nan");
    EXPECT_EQ(this->apply("cos", "inf").str(), "nan");
    EXPECT_EQ(this->apply("exp", "-inf").str(), "0");
    // What one routine produced passes through the next.
    const auto& ops = levelStatics<TypeParam>::binaryOperations;
    // log(0) = -inf plus 1 stays -inf. sqrt(-1) = nan times 0 stays nan. nan < 1 is 0, which
    // agrees with the truth table above.
    EXPECT_EQ(ops.at("+")(this->apply("log", "0"), this->number("1")).str(), "-inf");
    EXPECT_EQ(ops.at("*")(this->apply("sqrt", "-1"), this->number("0")).str(), "nan");
    EXPECT_EQ(ops.at("<")(this->apply("sqrt", "-1"), this->number("1")).str(), "0");
}

// One function call and its long reference text. cheapAtTop marks the cases that still run at the
// top level.
struct referenceCase {
    const char* key;
    const char* argument;
    const char* reference;
    bool cheapAtTop;  // a logarithm (also inside pow), atan or an inverse sine takes seconds at 8192 digits
};

// Reference for sqrt(2). The pow check 2^0.5 reuses it.
const char sqrt2[] =
    "1.414213562373095048801688724209698078569671875376948073176679737990732478462107038850387534327641572735"
    "013846230912297024924836055850737212644121497099935831413222665927505592755799950501152782060571470109"
    "55997160597027453459686201472851741864088919860955232923048430871";
// Reference for pi, checked as 4 * atan(1).
const char pi[] =
    "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067982"
    "148086513282306647093844609550582231725359408128481117450284102701938521105559644622948954930381964428"
    "81097566593344612847564823378678316527120190914564856692346034861";

// Each result must agree with its reference under nearReference. Only sqrt is marked cheap at the
// top level.
const referenceCase functionCases[] = {
    {"sin", "1",
     "0.841470984807896506652502321630298999622563060798371065672751709991910404391239668948639743543052695854"
     "349037907920674293259118920991898881193410327729212409480791955826766606999907764011978408782732566347"
     "484802870298656157017962455394893572924670127086486281053382030561",
     false},
    {"cos", "1",
     "0.540302305868139717400936607442976603732310420617922227670097255381100394774471764517951856087183089343"
     "571731160030089097860633760021663456406512265417318584717971164474479494233117924551393254335943517756"
     "702892596375736154327549641754491775115131222730100631357078232237",
     false},
    {"tan", "1",
     "1.557407724654902230506974807458360173087250772381520038383946605698861397151727289555099965202242983804"
     "633821411748166613323554618124558937606071684548904439293586043167147908036824613274706955597341640610"
     "77553524730250679685050704135238514491762148162757002788602245077",
     false},
    {"asin", "0.5",
     "0.523598775598298873077107230546583814032861566562517636829157432051302734381034833104672470890352844663"
     "691347752213717774515640768258430371954226568021413519575047350450323086850926607437158159155063660738"
     "135162610988907688079274705631130527545200318190941427820576724768",
     false},
    {"acos", "0.5",
     "1.047197551196597746154214461093167628065723133125035273658314864102605468762069666209344941780705689327"
     "382695504427435549031281536516860743908453136042827039150094700900646173701853214874316318310127321476"
     "27032522197781537615854941126226105509040063638188285564115344954",
     false},
    {"atan", "1",
     "0.785398163397448309615660845819875721049292349843776455243736148076954101571552249657008706335529266995"
     "537021628320576661773461152387645557931339852032120279362571025675484630276389911155737238732595491107"
     "202743916483361532118912058446695791317800477286412141730865087153",
     false},
    {"log", "2",
     "0.693147180559945309417232121458176568075500134360255254120680009493393621969694715605863326996418687542"
     "001481020570685733685520235758130557032670751635075961930727570828371435190307038623891673471123350115"
     "364497955239120475172681574932065155524734139525882950453007095326",
     false},
    {"exp", "1",
     "2.718281828459045235360287471352662497757247093699959574966967627724076630353547594571382178525166427427"
     "466391932003059921817413596629043572900334295260595630738132328627943490763233829880753195251019011573"
     "83418793070215408914993488416750924476146066808226480016847741185",
     false},
    {"sqrt", "2", sqrt2, true},
};

// Above 1024 digits only the cheap cases run, and the pow and atan identities are skipped, since
// both rely on the slow routines named at referenceCase.
TYPED_TEST(valueTables, functionsMatchLongReferences) {
    const bool topLevel = testing::levelDigits<TypeParam> > 1024;
    for (const auto& c : functionCases) {
        if (topLevel && !c.cheapAtTop) continue;
        SCOPED_TRACE(std::string(c.key) + "(" + c.argument + ")");
        EXPECT_TRUE(testing::nearReference(this->apply(c.key, c.argument), c.reference));
    }
    if (topLevel) return;
    // Cross-checks pow against sqrt(2), and atan together with multiplication against pi, using
    // independent constants.
    EXPECT_TRUE(testing::nearReference(this->apply("^", "2", "0.5"), sqrt2));
    EXPECT_TRUE(testing::nearReference(
        levelStatics<TypeParam>::binaryOperations.at("*")(this->apply("atan", "1"), this->number("4")), pi));
}

// Both tables must walk their keys in ascending character order. For the symbols that order is & *
// + - / < = > ^ |.
TYPED_TEST(valueTables, walkYieldsKeysInStoredOrder) {
    EXPECT_EQ(testing::keysInWalkOrder(levelStatics<TypeParam>::binaryOperations),
              (std::vector<std::string>{"&", "*", "+", "-", "/", "<", "=", ">", "^", "|"}));
    EXPECT_EQ(testing::keysInWalkOrder(levelStatics<TypeParam>::unaryFunctions),
              (std::vector<std::string>{"acos", "asin", "atan", "cos", "exp", "log", "sin", "sqrt", "tan"}));
}

// Lookup must be exact. A different case, a space, a prefix, a longer name, the empty key and keys
// from the other table are all misses.
TYPED_TEST(valueTables, searchIsExactAndAddsNothing) {
    const auto& operators = levelStatics<TypeParam>::binaryOperations;
    const auto& functions = levelStatics<TypeParam>::unaryFunctions;
    for (const std::string key : {"SIN", "Sin", "sin ", " sin", "si", "sinh", "", "**", "+", "^", "Log"}) {
        SCOPED_TRACE("\"" + key + "\"");
        EXPECT_EQ(functions.find(key), functions.end());
    }
    for (const std::string key : {"**", "", "sin", "exp", "+ ", " +", "=="}) {
        SCOPED_TRACE("\"" + key + "\"");
        EXPECT_EQ(operators.find(key), operators.end());
    }
    // The sizes are checked after the failed searches to confirm that find added no entries.
    EXPECT_EQ(operators.size(), 10u);
    EXPECT_EQ(functions.size(), 9u);
}

// Checks one level's static tables and constants as they stand after load. The four table sizes
// must match, and zero and one must print as "0" and "1" and compare equal to the integers 0 and
// 1.
template <class T>
void expectLoadedLevel(unsigned digits) {
    SCOPED_TRACE("level " + std::to_string(digits));
    EXPECT_EQ(levelStatics<T>::binaryOperations.size(), 10u);
    EXPECT_EQ(levelStatics<T>::unaryFunctions.size(), 9u);
    EXPECT_EQ(levelStatics<T>::leftDerivatives.size(), 14u);
    EXPECT_EQ(levelStatics<T>::rightDerivatives.size(), 5u);
    EXPECT_EQ(levelStatics<T>::zero.str(), "0");
    EXPECT_EQ(levelStatics<T>::one.str(), "1");
    EXPECT_TRUE(levelStatics<T>::zero == 0 && levelStatics<T>::one == 1);
}

TEST(levelStaticsAtLoad, everyLevelHasFullTablesAndItsConstants) {
// A one-off macro handed to NUMORA_FOR_EACH_LEVEL, which expands it with each level's digit count.
// All levels are checked in one test, and the macro is undefined right after.
#define NUMORA_EXPECT_LOADED_LEVEL(D) expectLoadedLevel<levelNumber<D>>(D);
    NUMORA_FOR_EACH_LEVEL(NUMORA_EXPECT_LOADED_LEVEL)
#undef NUMORA_EXPECT_LOADED_LEVEL
}

}  // namespace
}  // namespace numora
