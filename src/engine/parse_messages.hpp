// The engine's failure texts.
#pragma once

#include <string>

namespace numora {

inline const char* const emptyMessage = "Expression string is empty or some substring within brackets is empty";
inline const char* const adjacentGroupsMessage =
    "Expression cannot be parsed: there may be no mathematical operation between brackets";
inline const char* const bracketMessage =
    "The given expression contains the wrong location and / or number of brackets";
inline const char* const complexMessage =
    "Complex number indicator was founded in the expression: %s. Not implemented at the moment";
inline const char* const numberMessage = "Unknown number value: %s";
inline const char* const valueNotFoundMessage =
    "The required value is not found during the calculation of the expression, id: %s";
inline const char* const functionNotFoundMessage =
    "The required function is not found during the calculation of the expression, id: %s";
inline const char* const unknownKindMessage = "Unknown error during the calculation of the expression, id: %s, kind: %s";

// The text of pi to 156 decimals; every level reads its pi from it.
inline const char* const piText =
    "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067982148086513282306647093844609550582231725359408128481117";

// Stripping a lone "(" fails as the string library fails when the last
// character of an empty text is removed.
[[noreturn]] void throwStrippedLoneBracket();

}  // namespace numora
