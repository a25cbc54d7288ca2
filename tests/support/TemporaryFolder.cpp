/*
 * Gives a test a uniquely named folder on disk, with helpers that resolve relative names against
 * it. Failures to create or write are recorded as test failures, while reading and listing give
 * empty results instead.
 */
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace corvane::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

void TemporaryFolder::write(std::string_view relative, std::string_view bytes) const {
    const auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::string TemporaryFolder::read(std::string_view relative) const {
    std::ifstream in(m_path / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> TemporaryFolder::names(std::string_view relative) const {
    std::vector<std::string> out;
    std::error_code error;
    // With `error` passed, a folder that cannot be opened yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(m_path / relative, error))
        out.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::ranges::sort(out);
    return out;
}

} // namespace corvane::testing
