// libFuzzer target: an expression object built from the input, its tree checked
// against the naive reference parser, and its evaluation with values from the
// input repeated to show that the same call gives the same text.
//
// Input: four option bytes, then lines separated by "\n". The first line is the
// expression; each further line is a variable: its first byte the name, the
// rest the value text. As a double the value is read by strtod, or, after a
// "#", taken from the next eight bytes as they are.
//   byte 0: precision request (one of five, resolving to the levels 16 to 128)
//   byte 1: bit 0 case flag; bits 1-2 imaginary unit; bits 3-4 texts, doubles or both
//   byte 2: digits, as a signed byte; 127 and -128 stand for the extremes of 64 bits
//   byte 3: format, one flag per bit
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/qzeval.hpp"
#include "expression/format_flags.hpp"
#include "expression/qznumora.hpp"
#include "reference_parser.hpp"
#include "tree_dump.hpp"

namespace {

using namespace numora;
namespace reference = numora::testing::reference;

[[noreturn]] void finding(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "FINDING: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

std::string describe(const reference::outcome& o) {
    return "tree: " + o.tree + "\ndetails: " + o.details + "\nfailure: " + o.failure;
}

template <unsigned Digits>
reference::outcome crossCheckParse(const std::string& text, char unit) {
    using T = levelNumber<Digits>;
    const auto real = reference::outcomeOf([&](reference::outcome& result) {
        const auto root = std::make_shared<qzeval<T>>(text, unit);
        result.tree = numora::testing::dumpTree(*root);
        result.details = reference::detailedDump(*root);
    });
    const auto expected = reference::parse<T>(text, unit);
    if (!(real == expected))
        finding("the parser and the reference parser differ on \"" + text + "\"",
                "parser:\n" + describe(real) + "\nreference:\n" + describe(expected));
    return real;
}

reference::outcome crossCheckParse(std::uint32_t level, const std::string& text, char unit) {
    switch (level) {
        case 16: return crossCheckParse<16>(text, unit);
        case 24: return crossCheckParse<24>(text, unit);
        case 32: return crossCheckParse<32>(text, unit);
        case 64: return crossCheckParse<64>(text, unit);
        case 128: return crossCheckParse<128>(text, unit);
        default: finding("unexpected level", std::to_string(level));
    }
}

// The text of an evaluation, or its failure.
template <class Call>
std::string evaluationOutcome(std::streamsize digits, Call&& call) {
    try {
        return "= " + call();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::bad_alloc& e) {
        // Only a text too long to build can exhaust the memory.
        if (digits < 0 || digits > 1000000) return "bad_alloc";
        finding("unexpected exception bad_alloc", e.what());
    } catch (const std::logic_error& e) {
        // The library builds the text of an extreme or negative digit count
        // from a string of a huge length, or from the character before the
        // first of an empty one.
        if ((digits < 0 || digits > 1000000) &&
            (typeid(e) == typeid(std::length_error) || typeid(e) == typeid(std::out_of_range)))
            return std::string(typeid(e).name()) + ": " + e.what();
        finding(std::string("unexpected exception ") + typeid(e).name(), e.what());
    } catch (const std::exception& e) {
        // Besides, evaluation refuses only a value text; any other failure is a fault.
        if (typeid(e) == typeid(std::runtime_error) &&
            std::strncmp(e.what(), "Unable to parse the string \"", 28) == 0)
            return std::string("runtime_error: ") + e.what();
        finding(std::string("unexpected exception ") + typeid(e).name(), e.what());
    }
}

// The decimal exponent of a result in scientific layout, or 0 when it has none.
long exponentOf(const std::string& outcome) {
    const std::size_t e = outcome.rfind('e');
    if (outcome.rfind("= ", 0) != 0 || e == std::string::npos) return 0;
    return std::strtol(outcome.c_str() + e + 1, nullptr, 10);
}

template <class Values>
void checkEvaluation(const qznumora& object, const Values& values, std::streamsize digits, std::int32_t format) {
    const auto evaluate = [&](std::streamsize d, std::int32_t f) {
        return evaluationOutcome(d, [&] {
            if constexpr (std::is_same_v<typename Values::mapped_type, std::string>) return object.get(values, d, f);
            else return object.get_from_native_real(values, d, f);
        });
    };
    // Fixed layout writes every integer digit: skip it for huge results,
    // which would only slow the search down.
    if (format & hostFormat::fixed) {
        const long exponent = exponentOf(evaluate(8, hostFormat::scientific));
        if (exponent > 100000 || exponent < -100000) format &= ~hostFormat::fixed;
    }
    const std::string first = evaluate(digits, format);
    const std::string second = evaluate(digits, format);
    if (first != second) finding("the same evaluation gave two texts", first + "\n" + second);
}

double realFrom(const std::string& text) {
    if (text.size() >= 9 && text[0] == '#') {
        double real;
        std::memcpy(&real, text.data() + 1, sizeof real);
        return real;
    }
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every precision change writes a line to standard output.
    std::cout.setstate(std::ios_base::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static const std::uint32_t precisions[] = {1, 24, 30, 64, 100};
    static const char units[] = {'i', 'j', 'x', '\xe9'};
    static const std::int32_t flagBits[] = {hostFormat::fixed,     hostFormat::scientific, hostFormat::showpoint,
                                            hostFormat::showpos,   hostFormat::uppercase,  hostFormat::showbase,
                                            hostFormat::left,      hostFormat::hex};
    const std::uint32_t precision = precisions[data[0] % 5];
    const bool caseInsensitive = data[1] & 1;
    const char unit = units[(data[1] >> 1) & 3];
    const int evaluations = (data[1] >> 3) & 3;
    const std::streamsize digits = data[2] == 0x7f   ? std::numeric_limits<std::streamsize>::max()
                                   : data[2] == 0x80 ? std::numeric_limits<std::streamsize>::min()
                                                     : static_cast<std::int8_t>(data[2]);
    std::int32_t format = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (data[3] & (1 << bit)) format |= flagBits[bit];

    std::vector<std::string> lines(1);
    for (std::size_t i = 4; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back() += static_cast<char>(data[i]);
    }
    std::map<std::string, std::string> texts;
    std::map<std::string, double> reals;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::string name = lines[i].substr(0, 1);
        texts[name] = lines[i].substr(1);
        reals[name] = realFrom(texts[name]);
    }

    // Built from "0", which parses, the object shows by its stored text whether
    // the new one was refused before parsing (it still holds "0") or by the parser.
    qznumora object("0", precision, unit, caseInsensitive);
    const auto set = reference::outcomeOf([&](reference::outcome&) { object.setExpression(lines[0]); });
    const std::string stored = object.getExpression();
    if (!set.failure.empty() && stored == "0") {
        if (set.failure != "invalid_argument: Cannot set the expression, the string is empty" &&
            set.failure != std::string("invalid_argument: ") + reference::bracketText)
            finding("unexpected refusal before parsing", set.failure);
        return 0;
    }

    const auto parsed = crossCheckParse(object.getPrecision(), stored, unit);
    if (parsed.failure != set.failure)
        finding("the object and its parser differ on \"" + stored + "\"", set.failure + "\n" + parsed.failure);
    if (!set.failure.empty()) return 0;
    if (evaluations != 1) checkEvaluation(object, texts, digits, format);
    if (evaluations != 0) checkEvaluation(object, reals, digits, format);
    return 0;
}
