#pragma once

#include <string>

namespace corvane::testing {

// The repository's tests/data folder; realdata/ holds captured service responses.
std::string testDataPath(const std::string& relative);
// The whole file as bytes; fails the calling test (and returns "") when it cannot be read.
std::string readTestData(const std::string& relative);

} // namespace corvane::testing
