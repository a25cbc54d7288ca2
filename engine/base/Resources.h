#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

// The files the program ships with: resources/ in the repository, installed to
// share/corvane/ beside the program's bin/ folder.
class Resources {
public:
    // Where `relative` (a fixed name such as "Demo/quotes.json", never outside
    // input) lies: the first existing file among share/corvane/ above and beside
    // the running executable, then the source tree's resources/ for a program run
    // from its build tree. Absent when none holds it. Safe from any thread.
    static std::optional<std::filesystem::path> locate(std::string_view relative);

    // The folders locate() searches, in order.
    static std::vector<std::filesystem::path> searchFolders();
};

} // namespace corvane
