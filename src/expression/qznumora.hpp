// The expression object: an expression text, its precision level, and the
// engine parsed from the text at the level in force when the text was set.
#pragma once

#include <cstdint>
#include <ios>
#include <map>
#include <memory>
#include <string>

#include <boost/variant.hpp>

#include "engine/qzeval.hpp"

namespace numora {

template <unsigned Digits>
using engineHandle = std::shared_ptr<qzeval<levelNumber<Digits>>>;

// One alternative per level, in the order of precisionLevels.
#define NUMORA_ENGINE_HANDLE(D) , engineHandle<D>
using engineHolder = boost::variant<engineHandle<16> NUMORA_FOR_EACH_LEVEL_ABOVE_LOWEST(NUMORA_ENGINE_HANDLE)>;
#undef NUMORA_ENGINE_HANDLE

class qznumora {
public:
    qznumora(const std::string& expression, std::uint32_t precision, char imaginaryUnit, bool caseInsensitive);

    void setPrecision(std::uint32_t precision);
    std::uint32_t getPrecision() const { return precisionLevel; }
    void setExpression(const std::string& expression);
    std::string getExpression() const { return expression; }

    std::string get(const std::map<std::string, std::string>& mapVariableValues, std::streamsize digits,
                    std::int32_t format) const;
    std::string get_from_native_real(const std::map<std::string, double>& mapVariableValues,
                                     std::streamsize digits, std::int32_t format) const;
    // The same for values given in name order without a map, as the host module passes them.
    std::string get(namedValues<const char*> values, std::streamsize digits, std::int32_t format) const;
    std::string get_from_native_real(namedValues<double> values, std::streamsize digits,
                                     std::int32_t format) const;

private:
    static bool checkBrackets(const std::string& text);

    std::uint32_t requestedPrecision = 0;
    std::uint32_t precisionLevel = 16;
    std::string expression;
    char imaginaryUnit;
    bool caseInsensitive;
    engineHolder engine;
};

}  // namespace numora
