/*
 * Checks and normalises an expression text and picks the smallest precision level that covers the
 * requested precision. It then parses the text into an engine of that level, held in a variant.
 * Evaluation calls convert the host format flags and let a visitor reach whichever level's engine
 * is held. Setting the precision alone keeps the current engine; the new level applies when the
 * expression is next set.
 */
#include "expression/qznumora.hpp"

#include <iostream>
#include <locale>
#include <stdexcept>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/erase.hpp>
#include <boost/format.hpp>

#include "engine/parse_messages.hpp"
#include "expression/calcvisitor.hpp"
#include "expression/format_flags.hpp"

namespace numora {

qznumora::qznumora(const std::string& expression, std::uint32_t precision, char imaginaryUnit,
                   bool caseInsensitive)
    : imaginaryUnit(imaginaryUnit), caseInsensitive(caseInsensitive) {
    // Precision comes first because setExpression picks the engine type from precisionLevel.
    setPrecision(precision);
    setExpression(expression);
}

void qznumora::setPrecision(std::uint32_t precision) {
    requestedPrecision = precision;
    // The first listed level not below the request is taken. A request above the last level throws
    // and leaves precisionLevel as it was.
    for (const std::uint32_t level : precisionLevels) {
        if (precision <= level) {
            precisionLevel = level;
            std::cout << "TODO: resolved prec:" << precisionLevel << requestedPrecision << "\n";
            return;
        }
    }
    throw std::invalid_argument((boost::format("The selected precision value %s exceeds the allowed maximum %s") %
                                 requestedPrecision % precisionLevels.back())
                                    .str());
}

bool qznumora::checkBrackets(const std::string& text) {
    // The running depth must never drop below zero and must end at zero: "())(" fails at the
    // second ")", and "(()" fails at the end.
    long depth = 0;
    for (const char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (depth < 0) return false;
    }
    return depth == 0;
}

namespace {

template <unsigned Digits>
void installEngine(engineHolder& engine, const std::string& expression, const char& imaginaryUnit) {
    // The new tree is complete before the holder lets the previous one go.
    engine = std::make_shared<qzeval<levelNumber<Digits>>>(expression, imaginaryUnit);
}

}  // namespace

void qznumora::setExpression(const std::string& text) {
    // Both checks run before anything is assigned, so a rejected text leaves the object unchanged.
    if (text.empty()) throw std::invalid_argument("Cannot set the expression, the string is empty");
    if (!checkBrackets(text)) throw std::invalid_argument(bracketMessage);
    expression = text;
    // Blanks are removed everywhere, so "a + b" and "a+b" parse alike.
    for (const char* blank : {" ", "\n", "\r", "\t", "\v"}) boost::algorithm::erase_all(expression, blank);
    if (caseInsensitive) boost::algorithm::to_lower(expression, std::locale());
    // There is one case per level, generated from the level list; any other value reaches default.
    switch (precisionLevel) {
#define NUMORA_INSTALL_ENGINE(D) \
    case D: installEngine<D>(engine, expression, imaginaryUnit); break;
        NUMORA_FOR_EACH_LEVEL(NUMORA_INSTALL_ENGINE)
#undef NUMORA_INSTALL_ENGINE
        default:
            throw std::runtime_error("Unknown precision level");
    }
}

std::string qznumora::get(const std::map<std::string, std::string>& mapVariableValues, std::streamsize digits,
                          std::int32_t format) const {
    // The visitor hands the string values to the held engine and formats its number.
    const calcvisitor<std::map<std::string, std::string>> visitor{mapVariableValues, digits, toStreamFlags(format)};
    return boost::apply_visitor(visitor, engine);
}

std::string qznumora::get_from_native_real(const std::map<std::string, double>& mapVariableValues,
                                           std::streamsize digits, std::int32_t format) const {
    const calcvisitor<std::map<std::string, double>> visitor{mapVariableValues, digits, toStreamFlags(format)};
    return boost::apply_visitor(visitor, engine);
}

std::string qznumora::get(namedValues<const char*> values, std::streamsize digits, std::int32_t format) const {
    const calcvisitor<namedValues<const char*>> visitor{values, digits, toStreamFlags(format)};
    return boost::apply_visitor(visitor, engine);
}

std::string qznumora::get_from_native_real(namedValues<double> values, std::streamsize digits,
                                           std::int32_t format) const {
    const calcvisitor<namedValues<double>> visitor{values, digits, toStreamFlags(format)};
    return boost::apply_visitor(visitor, engine);
}

}  // namespace numora
