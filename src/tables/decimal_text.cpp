#include "tables/decimal_text.hpp"

#include <cstring>

namespace numora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool isDecimalText(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (startsWith(p, "nan") || startsWith(p, "NAN") || startsWith(p, "NaN")) return true;
    for (const char* word : {"inf", "INF", "infinity", "INFINITY"})
        if (std::strcmp(p, word) == 0) return true;
    int mantissaDigits = 0;
    while (isDigit(*p)) ++p, ++mantissaDigits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    return *p == '\0';
}

std::runtime_error unreadableDecimal(const char* text) {
    return std::runtime_error(std::string("Unable to parse the string \"") + text +
                              "\" as a floating point value.");
}

}  // namespace numora
