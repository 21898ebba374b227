/*
 * Compares the running interpreter's version with the one the module was built for: an empty text
 * on a match, else a message.
 */
#include "expression/interpreter_version.hpp"

#include <cstdio>

#include <boost/format.hpp>

namespace numora {

std::string interpreterVersionMismatch(const char* versionText, int builtMajor, int builtMinor) {
    int major = 0;
    int minor = 0;
    // Only the leading major and minor numbers are read: "3.11.2 (main ...)" gives 3 and 11.
    if (std::sscanf(versionText, "%i.%i", &major, &minor) != 2) return "Can't parse Python version.";
    if (major == builtMajor && minor == builtMinor) return {};
    return (boost::format("Python version mismatch: module was compiled for version %i.%i, while the interpreter "
                          "is running version %i.%i.") %
            builtMajor % builtMinor % major % minor)
        .str();
}

}  // namespace numora
