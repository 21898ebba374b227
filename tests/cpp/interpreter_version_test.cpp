// The import check against the interpreter's version text.
#include <gtest/gtest.h>

#include <string>

#include "expression/interpreter_version.hpp"

namespace numora {
namespace {

// One case. versionText is what the interpreter reports, builtMajor and builtMinor are the version
// built for, and mismatch is the expected text, empty when the two agree.
struct versionCase {
    const char* name;
    const char* versionText;
    int builtMajor;
    int builtMinor;
    const char* mismatch;
};

class interpreterVersion : public ::testing::TestWithParam<versionCase> {};

TEST_P(interpreterVersion, givesTheImportErrorText) {
    EXPECT_EQ(interpreterVersionMismatch(GetParam().versionText, GetParam().builtMajor, GetParam().builtMinor),
              GetParam().mismatch);
}

// Only major and minor count, so build text and patch numbers are ignored. Minors compare as whole
// numbers, so 3.1 and 3.11 differ both ways. A text without a minor, such as "3", "" or "garbage",
// cannot be parsed. The lambda names each instance by its name field.
INSTANTIATE_TEST_SUITE_P(
    versionTexts, interpreterVersion,
    ::testing::Values(
        versionCase{"sameMinorWithBuildText", "3.11.7 (main, Jan 29 2024, 16:02:12) [GCC 12.2.0]", 3, 11, ""},
        versionCase{"builtFor36", "3.6.8 (default)", 3, 6, ""},
        versionCase{"newerMinor", "3.7.1", 3, 6,
                    "Python version mismatch: module was compiled for version 3.6, while the interpreter is "
                    "running version 3.7."},
        // 3.1 must not pass for 3.11, nor 3.11 for 3.1.
        versionCase{"prefixOfBuiltMinor", "3.1.5", 3, 11,
                    "Python version mismatch: module was compiled for version 3.11, while the interpreter is "
                    "running version 3.1."},
        versionCase{"builtMinorIsPrefix", "3.11.2", 3, 1,
                    "Python version mismatch: module was compiled for version 3.1, while the interpreter is "
                    "running version 3.11."},
        versionCase{"otherMajor", "4.6.0", 3, 6,
                    "Python version mismatch: module was compiled for version 3.6, while the interpreter is "
                    "running version 4.6."},
        versionCase{"garbage", "garbage", 3, 6, "Can't parse Python version."},
        versionCase{"majorOnly", "3", 3, 6, "Can't parse Python version."},
        versionCase{"empty", "", 3, 6, "Can't parse Python version."}),
    [](const ::testing::TestParamInfo<versionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora
