// Shared by the typed tests: a few level number types (lowest, a middle one,
// highest), a check of a computed value against a long decimal reference and
// a check of an exception's type and exact message.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/levels.hpp"

namespace numora {
namespace testing {

using levelTypes = ::testing::Types<levelNumber<16>, levelNumber<256>, levelNumber<8192>>;

template <class T>
inline constexpr int levelDigits = std::numeric_limits<T>::digits10;

// Names typed tests after their level ("16") rather than the long type: digits
// alone, which CTest shows as "suite.test<16>" with every CMake version.
struct levelName {
    template <class T>
    static std::string GetName(int) {
        return std::to_string(levelDigits<T>);
    }
};

// Significant digits of a decimal text such as "-0.00314159e2".
inline int significantDigits(const char* text) {
    int count = 0;
    bool started = false;
    for (const char* p = text; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (*p != '0') started = true;
        if (started) ++count;
    }
    return count;
}

// |value - reference| <= |reference| * 10^(2 - digits), where digits is the
// level's precision. A reference of 50 or more significant digits is taken as
// a cut expansion (of pi, say) and, at a level holding more, checked only to
// its own length; a shorter reference is taken as exact.
template <class T>
::testing::AssertionResult nearReference(const T& value, const char* reference) {
    const T exact(reference);
    const int given = significantDigits(reference);
    const int digits = given >= 50 ? std::min(levelDigits<T>, given) : levelDigits<T>;
    const T tolerance = abs(exact) * T("1e" + std::to_string(2 - digits));
    const T error = abs(T(value - exact));
    if (error <= tolerance) return ::testing::AssertionSuccess();
    const std::streamsize shown = std::min(levelDigits<T>, 60);
    return ::testing::AssertionFailure()
           << value.str(shown, std::ios_base::scientific) << " is not "
           << std::string(reference).substr(0, static_cast<std::size_t>(shown) + 2)
           << "... to " << digits << " digits (error " << error.str(6, std::ios_base::scientific) << ")";
}

// The keys of a table in the order a walk through it yields them.
template <class Table>
std::vector<std::string> keysInWalkOrder(const Table& table) {
    std::vector<std::string> keys;
    for (const auto& entry : table) keys.push_back(entry.first);
    return keys;
}

// The call throws exactly Exception (or a type derived from it) with exactly this text.
template <class Exception, class Call>
::testing::AssertionResult throwsWithMessage(Call&& call, const std::string& message) {
    try {
        call();
    } catch (const Exception& e) {
        if (message == e.what()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message \"" << e.what() << "\", expected \"" << message << "\"";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "wrong exception type, message \"" << e.what() << "\"";
    }
    return ::testing::AssertionFailure() << "nothing thrown, expected \"" << message << "\"";
}

}  // namespace testing
}  // namespace numora
