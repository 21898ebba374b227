/*
 * Turns the host's fixed flag values into the standard library's own stream flags, bit by bit, so
 * the host's numbers need not match the platform's. The result starts empty.
 */
#include "expression/format_flags.hpp"

#include <utility>

namespace numora {

std::ios_base::fmtflags toStreamFlags(std::int32_t hostFlags) {
    using namespace hostFormat;
    static constexpr std::pair<int, std::ios_base::fmtflags> singleFlags[] = {
        {boolalpha, std::ios_base::boolalpha}, {dec, std::ios_base::dec},
        {fixed, std::ios_base::fixed},         {hex, std::ios_base::hex},
        {internal, std::ios_base::internal},   {left, std::ios_base::left},
        {oct, std::ios_base::oct},             {right, std::ios_base::right},
        {scientific, std::ios_base::scientific}, {showbase, std::ios_base::showbase},
        {showpoint, std::ios_base::showpoint}, {showpos, std::ios_base::showpos},
        {skipws, std::ios_base::skipws},       {unitbuf, std::ios_base::unitbuf},
        {uppercase, std::ios_base::uppercase},
    };
    std::ios_base::fmtflags streamFlags{};
    // A combined mask such as floatfield (0x3000) matches both fixed and scientific and yields
    // both; 0x2004 yields fixed with uppercase.
    for (const auto& [hostFlag, streamFlag] : singleFlags)
        if (hostFlags & hostFlag) streamFlags |= streamFlag;
    return streamFlags;
}

}  // namespace numora
