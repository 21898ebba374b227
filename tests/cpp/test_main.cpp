// The test runner. With --library-text every number is read and written by
// the number library's own functions, so that the same tests check that path.
#include <gtest/gtest.h>

#include <cstring>

#include "decimal_text/fast_decimal_text.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--library-text") == 0) numora::useLibraryTextOnly(true);
    return RUN_ALL_TESTS();
}
