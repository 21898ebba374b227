// Whole evaluation calls against a plain reference, on random expressions,
// values, digit counts and flags: `get` and `get_from_native_real`, from a map
// and from pairs in host-dict order, must give the text of the reference, or
// an exception of the same type with the same message. The reference builds a
// std::map of numbers with the library's own reader, evaluates the tree
// recursively through the tables with copies, and writes with the library's
// own writer.
//
// NUMORA_DIFFERENTIAL_SCALE multiplies the number of cases (default 1: about
// a million in all).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "differential/library_text.hpp"
#include "engine/qzeval.hpp"
#include "expression/format_flags.hpp"
#include "expression/named_value_list.hpp"
#include "expression/qznumora.hpp"
#include "tables/level_statics.hpp"

namespace numora {
namespace {

// --- the reference -------------------------------------------------------------------

template <class T>
T referenceEvaluate(const qzeval<T>& node, const std::map<std::string, T>& variables) {
    // Node kinds are 'n' for a number, 'v' for a variable and 'f' for an operator or function. Any
    // other kind is reported as an internal error, with the kind character added to the message.
    switch (node.kind) {
        case 'n':
            return node.value;
        case 'v': {
            // Names are matched byte for byte, so "X" or "xx" never stands in for "x".
            const auto found = variables.find(node.id);
            if (found == variables.end())
                throw std::invalid_argument("The required value is not found during the calculation of the expression, id: " +
                                            node.id);
            return found->second;
        }
        case 'f': {
            const std::string functionMissing =
                "The required function is not found during the calculation of the expression, id: " + node.id;
            // An 'f' node with no first operand fails before anything below it is evaluated. An
            // absent variable in its second operand is therefore never the error reported.
            if (!node.left) throw std::invalid_argument(functionMissing);
            // Both operands are evaluated, the first before the second, before the name is looked
            // up. This order decides which message comes out: in "foo(x)" with x absent, the
            // missing value is reported, not the missing function.
            if (node.right) {
                const T first = referenceEvaluate(*node.left, variables);
                const T second = referenceEvaluate(*node.right, variables);
                const auto& table = levelStatics<T>::binaryOperations;
                const auto routine = table.find(node.id);
                if (routine == table.end()) throw std::invalid_argument(functionMissing);
                return routine->second(first, second);
            }
            // A single operand selects the unary table. "sin(1,2)" reaches the binary table
            // instead and fails there.
            const T operand = referenceEvaluate(*node.left, variables);
            const auto& table = levelStatics<T>::unaryFunctions;
            const auto routine = table.find(node.id);
            if (routine == table.end()) throw std::invalid_argument(functionMissing);
            return routine->second(operand);
        }
        default:
            throw std::runtime_error("Unknown error during the calculation of the expression, id: " + node.id +
                                     ", kind: " + node.kind);
    }
}

// Pairs in the order the host hands them. Equal names may appear more than once.
template <class V>
using dictOrder = std::vector<std::pair<std::string, V>>;

// The map that inserting the pairs one by one with emplace makes: the first of equal names stays.
template <class V>
std::map<std::string, V> asMap(const dictOrder<V>& pairs) {
    std::map<std::string, V> map;
    for (const auto& [name, value] : pairs) map.emplace(name, value);
    return map;
}

template <class T>
T referenceNumber(const std::string& text) {
    // The text goes in through c_str, so reading stops at an embedded NUL: "12\0zz" is read as
    // "12".
    return differential::libraryRead<T>(text.c_str());
}
template <class T>
T referenceNumber(double real) {
    // The double is assigned, not read from text, so the number takes the double's exact binary
    // value, not its shortest decimal form.
    T x;
    x = real;
    return x;
}

template <class T, class V>
std::string referenceGet(const qzeval<T>& root, const dictOrder<V>& pairs, std::streamsize digits,
                         std::int32_t format) {
    std::map<std::string, T> variables;
    // Every value is converted in name order before evaluation starts, including names no node
    // uses. A bad text under any name therefore fails before a missing variable is found, and the
    // first bad name in byte order is the one reported.
    for (const auto& [name, value] : asMap(pairs)) variables[name] = referenceNumber<T>(value);
    // The host's integer flags go through the same translation as the library, so only the
    // evaluation itself differs between the two sides.
    return differential::libraryWrite(referenceEvaluate(root, variables), digits, toStreamFlags(format));
}

// --- outcomes ------------------------------------------------------------------------

struct outcome {
    std::string kind;  // "text", or the exception's type
    std::string text;  // the result, or the exception's message
    // Two outcomes match only if both the kind and the text are equal. The same message under a
    // different exception type counts as a mismatch.
    bool operator==(const outcome& other) const { return kind == other.kind && text == other.text; }
};

template <class Call>
outcome outcomeOf(Call&& call) {
    try {
        return {"text", call()};
    } catch (const std::exception& e) {
        // typeid on the caught reference gives the dynamic type. A std::invalid_argument and a
        // std::runtime_error thrown through the same handler therefore stay distinct.
        return {typeid(e).name(), e.what()};
    }
}

std::ostream& operator<<(std::ostream& out, const outcome& o) { return out << o.kind << " \"" << o.text << "\""; }

template <class V>
std::string describe(const dictOrder<V>& pairs) {
    std::ostringstream out;
    out << "{";
    // Names and values are streamed raw. Names holding a NUL or high bytes show as their bytes in
    // failure reports.
    for (const auto& [name, value] : pairs) out << " \"" << name << "\": \"" << value << "\"";
    out << " }";
    return out.str();
}

// --- random cases ----------------------------------------------------------------------

class caseMaker {
public:
    // The engine is seeded by the caller. Every random choice below draws from it in call order,
    // so inserting or reordering a draw changes every later case.
    caseMaker(std::uint64_t seed, bool costlyOperations) : random(seed), costly(costlyOperations) {}

    // Shares of pick: 30 leaves, 42 binary operators, 12 one-argument calls, 3 two-argument calls,
    // 8 signed operands and 5 bracketed expressions. At depth 0 only a leaf is made, which bounds
    // the nesting.
    std::string expression(int depth) {
        const int pick = below(100);
        if (depth == 0 || pick < 30) return leaf();
        if (pick < 72) {
            static const char* const cheap = "|&=><+-*/";
            static const char* const all = "|&=><+-*/^";
            // '^' is only drawn at levels with costly operations. The index ranges match the
            // lengths of the two strings, 10 and 9 characters.
            const char op = costly ? all[below(10)] : cheap[below(9)];
            return operand(depth - 1) + op + operand(depth - 1);
        }
        // Names such as "foo", "Sin" or "si" are drawn on purpose, so the missing-function path is
        // compared too.
        if (pick < 84) return functionName() + "(" + expression(depth - 1) + ")";
        if (pick < 87) return functionName() + "(" + expression(depth - 1) + "," + expression(depth - 1) + ")";
        if (pick < 95) return std::string(below(2) ? "-" : "+") + operand(depth - 1);
        return "(" + expression(depth - 1) + ")";
    }

    // Mostly every variable that the expression names, in any order, and a few
    // other names; a name may come twice, as two host keys with the same bytes.
    dictOrder<std::string> texts(const std::string& expression) {
        dictOrder<std::string> pairs;
        for (const std::string& n : names(expression)) pairs.emplace_back(n, text());
        return pairs;
    }

    dictOrder<double> reals(const std::string& expression) {
        dictOrder<double> pairs;
        for (const std::string& n : names(expression)) pairs.emplace_back(n, real());
        return pairs;
    }

    std::streamsize digits(std::streamsize levelDigits) {
        const int pick = below(10);
        if (pick < 3) return 0;
        if (pick < 6) return below(20) + 1;
        // below(3) gives 0 to 2, so this branch yields 0, -1 or -2. A negative count goes to the
        // library as it is.
        if (pick < 7) return -below(3);
        // For example, at level 16 this ranges over 0 to 55, past the stored digits.
        return below(static_cast<int>(levelDigits) + 40);
    }

    std::int32_t format() {
        static const std::int32_t members[] = {0x4000, 0x200, 0x2000, 0x800, 0x100, 0x40, 0x400, 0x80, 0x1000,
                                               0x8,    0x10,  0x20,   0x1,   0x2,   0x4,  0x1c0, 0xe00, 0x3000};
        const int pick = below(10);
        if (pick < 3) return 0;
        // This is a truncated 64-bit draw, so any bit may be set, including bits of no host flag.
        if (pick < 4) return static_cast<std::int32_t>(random());
        std::int32_t flags = 0;
        // One to four members are ORed together, possibly the same one twice. The members include
        // the three combined masks.
        for (int n = below(4) + 1; n > 0; --n) flags |= members[below(18)];
        return flags;
    }

private:
    // n is the modulus, so it must be positive. Every caller passes a positive constant or a sum
    // with one.
    int below(int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); }

    std::string operand(int depth) {
        const std::string inner = expression(depth);
        // One operand in three is left bare, which exercises operator precedence without brackets.
        return below(3) == 0 ? inner : "(" + inner + ")";
    }

    std::string leaf() {
        static const char* const literals[] = {"0",  "1",   "2",   "0.5", "3.25", "10",  "1e3", "1E2",
                                               "inf", "nan", "pi",  "7",   "0.001", "12345678901234567890.5",
                                               "99999999999999999999999999999999999999999999"};
        // Half the leaves are one-letter variables drawn from the same seven letters that names()
        // looks for.
        if (below(2)) return std::string(1, "abcxyzq"[below(7)]);
        return literals[below(static_cast<int>(std::size(literals)))];
    }

    std::string functionName() {
        static const char* const costlyNames[] = {"sin", "asin", "cos",  "acos", "tan", "atan",
                                                  "log", "sqrt", "exp",  "foo",  "Sin"};
        static const char* const cheapNames[] = {"foo", "Sin", "sinh", "si"};
        if (costly) return costlyNames[below(static_cast<int>(std::size(costlyNames)))];
        return cheapNames[below(static_cast<int>(std::size(cheapNames)))];
    }

    std::vector<std::string> names(const std::string& expression) {
        std::vector<std::string> chosen;
        for (const char letter : std::string("abcxyzq"))
            if (expression.find(letter) != std::string::npos && below(10) != 0) chosen.emplace_back(1, letter);
        // below(4)-1 runs from -1 to 2. Half the time no extra name is added, a quarter of the
        // time one, and a quarter of the time two.
        for (int extra = below(4) - 1; extra > 0; --extra) chosen.push_back(name());
        // The shuffle draws from the same engine, giving a random host order. That order decides
        // which duplicate a map keeps.
        std::shuffle(chosen.begin(), chosen.end(), random);
        return chosen;
    }

    std::string name() {
        static const char* const names[] = {"a", "b", "c", "x", "y", "z", "x", "y", "X", "xx", "", "\xc3\xa9", "\x7f",
                                            "\xff"};
        // One name in forty is three bytes with a NUL in the middle, which a C string would cut
        // short.
        if (below(40) == 0) return std::string("x\0y", 3);
        return names[below(static_cast<int>(std::size(names)))];
    }

    std::string text() {
        static const char* const good[] = {"0", "1", "-2.5e-3", "1.5", "3", "inf", "-inf", "nan", "NaN", "1e400",
                                           "1e-400", "0.1", "-0", "+7", "1.", ".5", "1e+5", "infinity", "INF",
                                           "1e99999999999999999999", "nanx"};
        static const char* const bad[] = {"abc", "", "1e", " 1", "2q", "--1", "0x10", "1,5", "e5", "1e5.5"};
        const int pick = below(100);
        // Shares of pick: 3 bad texts, 1 text with an embedded NUL, 31 from the good list and 65
        // random decimals.
        if (pick < 3) return bad[below(static_cast<int>(std::size(bad)))];
        if (pick < 4) return std::string("12\0zz", 5);
        if (pick < 35) return good[below(static_cast<int>(std::size(good)))];
        // A random decimal: sign, up to 30 digits with a point somewhere, an exponent.
        std::string t = below(3) == 0 ? "-" : "";
        const int length = below(30) + 1;
        // The point can land anywhere from before the first digit to past the last. When point is
        // length or length+1, the loop never reaches it and no point is written: length 3 with
        // point 4 gives three bare digits.
        const int point = below(length + 2);
        for (int i = 0; i < length; ++i) {
            if (i == point) t += '.';
            t += static_cast<char>('0' + below(10));
        }
        // Half the texts get an exponent, half of those negative. One in five exponents ranges up
        // to 4999, far past the double range.
        if (below(2)) t += "e" + std::string(below(2) ? "-" : "") + std::to_string(below(below(5) == 0 ? 5000 : 40));
        return t;
    }

    double real() {
        static const double pool[] = {0.0,
                                      -0.0,
                                      1.0,
                                      0.1,
                                      2.5,
                                      -3.75,
                                      1e308,
                                      -1e-308,
                                      5e-324,
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      -std::numeric_limits<double>::quiet_NaN()};
        const int pick = below(10);
        if (pick < 4) return pool[below(static_cast<int>(std::size(pool)))];
        if (pick < 6) {  // any bit pattern: subnormals and NaN payloads included
            const std::uint64_t bits = random();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        // The top 53 bits are an exactly representable integer. Scaling by 2 to the power -60
        // through 19, with a random sign, keeps the value exact.
        return std::ldexp(static_cast<double>(random() >> 11), below(80) - 60) * (below(2) ? 1 : -1);
    }

    std::mt19937_64 random;
    bool costly;
};

// --- the test --------------------------------------------------------------------------

// Swallows the line that every construction writes to standard output.
class quietStandardOutput {
public:
    // sink is declared before saved, so it is constructed before the initializer of saved takes
    // its buffer. Swapping the two declarations would hand std::cout an unconstructed buffer.
    quietStandardOutput() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    // The old buffer is restored even when the test body throws, so later tests write to the real
    // output again.
    ~quietStandardOutput() { std::cout.rdbuf(saved); }

private:
    std::ostringstream sink;
    std::streambuf* saved;
};

template <unsigned Digits>
struct level {
    static constexpr unsigned digits = Digits;
    // Many cases where they are fast, fewer where the numbers are long.
    static constexpr long cases = Digits <= 16 ? 300000 : Digits <= 32 ? 150000 : Digits <= 64 ? 100000
                                 : Digits <= 128 ? 50000 : Digits <= 1024 ? 20000 : 2000;
    // Functions and powers take far longer at the highest levels.
    static constexpr bool costlyOperations = Digits <= 256;
};

template <class Level>
class wholeCall : public ::testing::Test {};

using allLevels = ::testing::Types<level<16>, level<24>, level<32>, level<48>, level<64>, level<96>, level<128>,
                                   level<192>, level<256>, level<384>, level<512>, level<768>, level<1024>,
                                   level<2048>, level<3072>, level<4096>, level<6144>, level<8192>>;

struct levelTestName {
    template <class Level>
    static std::string GetName(int) {
        // The instantiations are named level16, level24 and so on, rather than by type index.
        return "level" + std::to_string(Level::digits);
    }
};

TYPED_TEST_SUITE(wholeCall, allLevels, levelTestName);

long scaled(long cases) {
    const char* scale = std::getenv("NUMORA_DIFFERENTIAL_SCALE");
    // atof returns 0 for a text it cannot read. The max below then still runs one case. A scale of
    // 0.5 turns 300000 into 150000.
    const double factor = scale ? std::atof(scale) : 1.0;
    return std::max(1L, static_cast<long>(static_cast<double>(cases) * factor));
}

template <class V>
namedValues<V> inNameOrder(namedValueList<V>& list, const dictOrder<std::string>& names, const std::vector<V>& values) {
    list.clear();
    // The names and values are parallel vectors of equal length. They are added in host order,
    // duplicates included, before the list yields its own name-ordered view.
    for (std::size_t i = 0; i < names.size(); ++i) list.add(names[i].first, values[i]);
    return list.inNameOrder();
}

TYPED_TEST(wholeCall, matchesTheReference) {
    using T = levelNumber<TypeParam::digits>;
    const quietStandardOutput quiet;
    // Each level gets its own fixed seed, so a failure repeats on every run at that level.
    caseMaker make(0x5eed0000u + TypeParam::digits, TypeParam::costlyOperations);
    const long cases = scaled(TypeParam::cases);
    const std::streamsize levelDigits = TypeParam::digits;
    constexpr int casesPerExpression = 8;
    long compared = 0;
    int failures = 0;

    while (compared < cases && failures < 10) {
        const std::string text = make.expression(4);
        std::unique_ptr<qznumora> object;
        std::unique_ptr<qzeval<T>> tree;
        // The object and the reference tree are both built before any comparison. If either
        // constructor refuses the text, the expression is dropped.
        try {
            object = std::make_unique<qznumora>(text, TypeParam::digits, 'i', false);
            tree = std::make_unique<qzeval<T>>(text, 'i');
        } catch (const std::exception&) {
            // compared is not advanced here, so refused texts do not eat into the case count.
            continue;  // a text the parser refuses: construction is not under test here
        }
        // Eight cases share one parsed expression and one object, which spreads the construction
        // cost. compared is advanced once per case, whatever its outcome.
        for (int k = 0; k < casesPerExpression && failures < 10; ++k, ++compared) {
            const std::streamsize digits = make.digits(levelDigits);
            const std::int32_t format = make.format();

            const dictOrder<std::string> texts = make.texts(text);
            const outcome textReference = outcomeOf([&] { return referenceGet(*tree, texts, digits, format); });
            // The map for the map path uses the same first-wins rule as the reference. The pairs
            // path gets every duplicate and must reach the same result on its own.
            const std::map<std::string, std::string> textMap = asMap(texts);
            std::vector<const char*> textValues;
            // These pointers stay valid because texts is not changed until this case ends.
            for (const auto& pair : texts) textValues.push_back(pair.second.c_str());
            namedValueList<const char*> textList;
            const namedValues<const char*> textPairs = inNameOrder(textList, texts, textValues);

            const dictOrder<double> reals = make.reals(text);
            const outcome realReference = outcomeOf([&] { return referenceGet(*tree, reals, digits, format); });
            const std::map<std::string, double> realMap = asMap(reals);
            dictOrder<std::string> realNames;
            std::vector<double> realValues;
            for (const auto& pair : reals) {
                // Only the names are read from these pairs, so their text is left empty.
                realNames.emplace_back(pair.first, "");
                realValues.push_back(pair.second);
            }
            namedValueList<double> realList;
            const namedValues<double> realPairs = inNameOrder(realList, realNames, realValues);

            const outcome results[] = {
                outcomeOf([&] { return object->get(textMap, digits, format); }),
                outcomeOf([&] { return object->get(textPairs, digits, format); }),
                outcomeOf([&] { return object->get_from_native_real(realMap, digits, format); }),
                outcomeOf([&] { return object->get_from_native_real(realPairs, digits, format); }),
            };
            // Both text paths are checked against the text reference, and both real paths against
            // the real reference.
            const outcome* expected[] = {&textReference, &textReference, &realReference, &realReference};
            static const char* const paths[] = {"get from a map", "get from pairs", "get_from_native_real from a map",
                                                "get_from_native_real from pairs"};
            for (int path = 0; path < 4; ++path) {
                if (results[path] == *expected[path]) continue;
                // Each path that differs counts separately, so one case can add up to four
                // failures. The loops stop once ten have been reported.
                ++failures;
                ADD_FAILURE() << paths[path] << " of " << text << " with digits " << digits << ", format " << format
                              << ", values " << (path < 2 ? describe(texts) : describe(reals)) << ": "
                              << results[path] << ", reference " << *expected[path];
            }
        }
    }
    // Written to standard error, which quietStandardOutput leaves alone, so the count still shows.
    std::cerr << "[ compared ] " << compared << " cases at level " << TypeParam::digits << "\n";
}

}  // namespace
}  // namespace numora
