// Carries one evaluation's arguments to the engine of whatever level the
// holder holds, and turns the resulting number into text.
#pragma once

#include <ios>
#include <map>
#include <memory>
#include <string>

#include <boost/variant/static_visitor.hpp>

#include "engine/named_values.hpp"
#include "engine/qzeval.hpp"
#include "decimal_text/decimal_text.hpp"

namespace numora {

// Whether the host values are texts (else doubles): a map or a run of pairs.
template <class HostMap>
inline constexpr bool holdsValueTexts = false;
template <>
inline constexpr bool holdsValueTexts<std::map<std::string, std::string>> = true;
template <>
inline constexpr bool holdsValueTexts<namedValues<const char*>> = true;

template <class HostMap>
struct calcvisitor : boost::static_visitor<std::string> {
    const HostMap& mapVariableValues;
    std::streamsize digits;
    std::ios_base::fmtflags format;

    calcvisitor(const HostMap& values, std::streamsize digits, std::ios_base::fmtflags format)
        : mapVariableValues(values), digits(digits), format(format) {}

    template <unsigned Digits>
    std::string operator()(const std::shared_ptr<qzeval<levelNumber<Digits>>>& engine) const {
        if constexpr (holdsValueTexts<HostMap>)
            return formatDecimal(engine->calculateFromStrings(mapVariableValues), digits, format);
        else
            return formatDecimal(engine->calculateFromReals(mapVariableValues), digits, format);
    }
};

}  // namespace numora
