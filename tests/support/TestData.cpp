/*
 * Resolves names against the directory compiled in as CORVANE_TEST_DATA_DIR and reads files
 * unaltered; a file that won't open is recorded as a test failure, not thrown.
 */
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace corvane::testing {

std::string testDataPath(const std::string& relative) {
    return std::string(CORVANE_TEST_DATA_DIR) + "/" + relative;
}

std::string readTestData(const std::string& relative) {
    std::ifstream in(testDataPath(relative), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read test data " << relative;
        return {};
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace corvane::testing
