// Carries one evaluation's arguments to the engine of whatever level the
// holder holds, and turns the resulting number into text.
#pragma once

#include <ios>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include <boost/variant/static_visitor.hpp>

#include "engine/qzeval.hpp"
#include "tables/decimal_text.hpp"

namespace numora {

template <class HostMap>
struct calcvisitor : boost::static_visitor<std::string> {
    const HostMap& mapVariableValues;
    std::streamsize digits;
    std::ios_base::fmtflags format;

    calcvisitor(const HostMap& values, std::streamsize digits, std::ios_base::fmtflags format)
        : mapVariableValues(values), digits(digits), format(format) {}

    template <unsigned Digits>
    std::string operator()(const std::shared_ptr<qzeval<levelNumber<Digits>>>& engine) const {
        if constexpr (std::is_same_v<typename HostMap::mapped_type, std::string>)
            return formatDecimal(engine->calculateFromStrings(mapVariableValues), digits, format);
        else
            return formatDecimal(engine->calculateFromReals(mapVariableValues), digits, format);
    }
};

}  // namespace numora
