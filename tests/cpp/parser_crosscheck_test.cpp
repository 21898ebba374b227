// The real parser against the naive reference parser on many short random
// texts: the same tree (every field of every node) or the same failure, type
// and message. Texts come both from a small grammar, slightly damaged, and
// from raw characters, so unbalanced brackets, stray commas and odd literals
// are all exercised.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/qzeval.hpp"
#include "reference_parser.hpp"
#include "tree_dump.hpp"

namespace numora {
namespace {

using level16 = levelNumber<16>;
namespace reference = testing::reference;

// outcomeOf runs the lambda, which fills the tree dump and the detailed dump only if construction
// succeeds. As the worked failures below expect, a throw lands in failure as "type: message", so
// it compares directly with reference::parse.
reference::outcome realOutcome(const std::string& text, char unit) {
    return reference::outcomeOf([&](reference::outcome& result) {
        const auto root = std::make_shared<qzeval<level16>>(text, unit);
        result.tree = testing::dumpTree(*root);
        result.details = reference::detailedDump(*root);
    });
}

// All randomness comes from one mt19937 seeded in the constructor, so a given seed always yields
// the same texts. maxLength caps each text and nesting caps the grammar depth.
class textGenerator {
public:
    textGenerator(std::uint32_t seed, std::size_t maxLength = 25, int nesting = 2)
        : random(seed), maxLength(maxLength), nesting(nesting) {}

    std::string next() {
        std::string text;
        // Raw characters come a quarter of the time, tokens a quarter, and grammar texts half.
        switch (pick(4)) {
            case 0: text = fromCharacters(); break;
            case 1: text = fromTokens(); break;
            default:
                // Short grammatical texts rather than cut ones, which mostly fail.
                do text = fromGrammar(nesting);
                while (text.size() > maxLength);
                break;
        }
        // A quarter of texts are damaged, and then any text, damaged or not, is cut to maxLength.
        // Tokens can reach 36 characters even though a draw is at most 9 tokens.
        if (pick(4) == 0) damage(text);
        if (text.size() > maxLength) text.resize(maxLength);
        return text;
    }

    char unit() {
        // 'i' fills six of the eleven entries, so it is the unit most texts are parsed with.
        static const char units[] = {'i', 'i', 'i', 'i', 'i', 'i', 'j', 'x', 'e', '0', 'p'};
        return units[pick(sizeof units)];
    }

private:
    std::mt19937 random;
    std::size_t maxLength;
    int nesting;

    // Draws uniformly from 0 to n - 1, so n must be at least 1; damage passes size + 1 so that an
    // empty text still works.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    template <std::size_t N>
    std::string oneOf(const char* const (&items)[N]) { return items[pick(N)]; }

    std::string fromCharacters() {
        // '(' appears three times and ')' twice, so openings outnumber closings.
        static const std::string alphabet = "xy12.(),+-*/^|&=<>pie0(()";
        std::string text;
        for (std::size_t n = pick(12); n > 0; --n) text += alphabet[pick(alphabet.size())];
        return text;
    }

    std::string fromTokens() {
        // Tokens are joined without spaces, so neighbours fuse; "1e" and "2" make "1e2", and "p"
        // and "i" make "pi".
        static const char* const tokens[] = {"x", "y", "i", "e", "p", "1", "2", "0", ".", "2.5", "1e5", "1e",
                                             "pi", "inf", "nan", "sin", "atan", "f", "(", ")", "(", ")", ",",
                                             "+", "-", "*", "/", "^", "|", "&", "=", "<", ">", "E", "X"};
        std::string text;
        for (std::size_t n = pick(10); n > 0; --n) text += oneOf(tokens);
        return text;
    }

    std::string operand(int depth) {
        static const char* const leaves[] = {"x", "y", "z", "e", "1", "2", "0", "2.5", "1e5", "pi", "inf"};
        static const char* const oddLeaves[] = {"i", "1e", ".5", "5.", "pix", "nanx", "ab", "X", "1.2.3", "."};
        static const char* const names[] = {"sin", "atan", "f", "pi", "2", ""};
        std::string sign = pick(5) == 0 ? oneOf({"-", "+", "--", "-+"}) : "";
        // A leaf comes at depth 0 and two times in three otherwise, and one leaf in eight comes
        // from oddLeaves. One operand in five gets a sign prefix, doubled signs included.
        if (depth <= 0 || pick(3) > 0) return sign + (pick(8) == 0 ? oneOf(oddLeaves) : oneOf(leaves));
        if (pick(2) == 0) return sign + "(" + fromGrammar(depth - 1) + ")";
        // Calls get a second argument one time in three. "pi", "2" and "" as names put brackets
        // after a number or after nothing.
        std::string call = oneOf(names) + "(" + fromGrammar(depth - 1);
        if (pick(3) == 0) call += "," + fromGrammar(depth - 1);
        return sign + call + ")";
    }

    std::string fromGrammar(int depth) {
        static const char* const operators[] = {"|", "&", "=", ">", "<", "+", "-", "*", "/", "^"};
        std::string text = operand(depth);
        // Adds zero to two more operator and operand pairs.
        for (std::size_t n = pick(3); n > 0; --n) text += oneOf(operators) + operand(depth);
        return text;
    }

    // Inserts, deletes or replaces a few characters.
    void damage(std::string& text) {
        static const std::string characters = "()(),+-*^x1.";
        // Makes one or two edits. at can equal the size, which only an insert uses; erase and
        // replace skip that position.
        for (std::size_t n = 1 + pick(2); n > 0; --n) {
            const std::size_t at = pick(text.size() + 1);
            const char c = characters[pick(characters.size())];
            switch (pick(3)) {
                case 0: text.insert(text.begin() + at, c); break;
                case 1: if (at < text.size()) text.erase(at, 1); break;
                default: if (at < text.size()) text[at] = c; break;
            }
        }
    }
};

// Every mismatch is counted for the final check, but only the first 10 are reported. failures
// counts the texts that the reference parser refuses.
void expectSameOutcomes(textGenerator& generator, std::size_t cases) {
    std::size_t failures = 0, mismatches = 0;
    for (std::size_t n = 0; n < cases; ++n) {
        const std::string text = generator.next();
        const char unit = generator.unit();
        const reference::outcome expected = reference::parse<level16>(text, unit);
        const reference::outcome actual = realOutcome(text, unit);
        if (!expected.failure.empty()) ++failures;
        if (!(actual == expected) && ++mismatches <= 10) {
            ADD_FAILURE() << "text \"" << text << "\" unit '" << unit << "'\n  expected: "
                          << (expected.failure.empty() ? expected.tree : expected.failure)
                          << "\n  actual:   " << (actual.failure.empty() ? actual.tree : actual.failure)
                          << "\n  expected details: " << expected.details << "\n  actual details:   "
                          << actual.details;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    // The texts must exercise both outcomes in earnest.
    EXPECT_GT(failures, cases / 5);
    EXPECT_GT(cases - failures, cases / 5);
}

TEST(parserCrosscheck, shortRandomTextsGiveTheTreesAndFailuresOfTheRules) {
    textGenerator generator(20240611);
    expectSameOutcomes(generator, 40000);
}

// Longer texts nest brackets deeper, where every node's piece of the text
// starts at its own bracket depth.
TEST(parserCrosscheck, longerRandomTextsGiveTheTreesAndFailuresOfTheRules) {
    // Longer texts, depth 5, and fewer cases, since each text costs more.
    textGenerator generator(99, 120, 5);
    expectSameOutcomes(generator, 3000);
}

TEST(parserCrosscheck, bracketHelpersAgreeWithTheRules) {
    textGenerator generator(7);
    for (int n = 0; n < 20000; ++n) {
        const std::string text = generator.next();
        // Wrapping each helper in outcomeOf makes a throw an outcome that must match as well.
        // ASSERT stops at the first disagreement.
        const reference::outcome expected = reference::outcomeOf(
            [&](reference::outcome& r) { r.tree = reference::notWrappedInBrackets(text) ? "true" : "false"; });
        const reference::outcome actual = reference::outcomeOf(
            [&](reference::outcome& r) { r.tree = qzeval<level16>::notWrappedInBrackets(text) ? "true" : "false"; });
        ASSERT_EQ(actual, expected) << text;
        ASSERT_EQ(qzeval<level16>::topLevelOperatorPositions(text, reference::symbols),
                  reference::topLevelOperatorPositions(text, reference::symbols))
            << text;
    }
}

// The generator must reach the rules whose failures are rare by chance.
TEST(parserCrosscheck, referenceFollowsTheWorkedFailures) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"f(g(a,b),c)", reference::emptyText},
        {"f(g(,a))", reference::bracketText},
        {"f((a,b))", reference::bracketText},
        {"(a)(b)", reference::adjacentGroupsText},
        {"f(a)b", "Unknown number value: a)"},
        {"1e-5", "Unknown number value: 1e"},
        {"((ab))", "Unknown number value: ab"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(reference::parse<level16>(text, 'i').failure, "invalid_argument: " + message) << text;
        EXPECT_EQ(realOutcome(text, 'i').failure, "invalid_argument: " + message) << text;
    }
    const auto loneBracket = reference::parse<level16>("f((,a))", 'i');
    // The out_of_range wording comes from the string library, so only the prefix is checked, by
    // rfind at position 0. The real parser must then match the whole reference outcome.
    EXPECT_EQ(loneBracket.failure.rfind("out_of_range: ", 0), 0u) << loneBracket.failure;
    EXPECT_EQ(realOutcome("f((,a))", 'i'), loneBracket);
}

}  // namespace
}  // namespace numora
