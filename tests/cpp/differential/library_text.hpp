// The reading and writing of decimal text that the reference path of the
// differential tests uses: the number library's own, and nothing faster. This
// is the one place that names them.
#pragma once

#include <ios>
#include <string>

#include "decimal_text/decimal_text.hpp"

namespace numora {
namespace differential {

template <class T>
T libraryRead(const char* text) {
    return libraryReadDecimal<T>(text);
}

template <class T>
std::string libraryWrite(const T& x, std::streamsize digits, std::ios_base::fmtflags flags) {
    return libraryFormatDecimal(x, digits, flags);
}

}  // namespace differential
}  // namespace numora
