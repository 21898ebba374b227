// The import check: the running interpreter must be the version the module was
// built for. Kept free of the interpreter's headers so that it can be tested
// with any version text.
#pragma once

#include <string>

namespace numora {

// The text of the ImportError for an interpreter whose version text
// (as Py_GetVersion gives it) is `versionText`, or an empty text when it matches.
std::string interpreterVersionMismatch(const char* versionText, int builtMajor, int builtMinor);

}  // namespace numora
