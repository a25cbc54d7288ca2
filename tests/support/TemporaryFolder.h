#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

// A fresh private folder of real files for one test, removed with everything in
// it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view relative) const { return m_path / relative; }

    // Writes `bytes` to `relative`, creating its folders; fails the test when it cannot.
    void write(std::string_view relative, std::string_view bytes) const;
    // The whole file, or "" when it cannot be read.
    std::string read(std::string_view relative) const;
    // The names of the entries of `relative` (the folder itself by default), sorted.
    std::vector<std::string> names(std::string_view relative = "") const;

private:
    std::filesystem::path m_path;
};

} // namespace corvane::testing
