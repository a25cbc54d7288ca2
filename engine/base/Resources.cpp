/*
 * Finds a shipped file by building a list of candidate folders from the running executable's real
 * path and the build's source folder, then probing them in order. The list is rebuilt on every
 * lookup, so no state is shared between calls.
 */
#include "engine/base/Resources.h"

#include "BuildSettings.h"

#include <system_error>
#include <vector>

namespace corvane {

namespace {

std::optional<std::filesystem::path> executableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::nullopt;
    return executable.parent_path();
}

} // namespace

std::vector<std::filesystem::path> Resources::searchFolders() {
    std::vector<std::filesystem::path> folders;
    if (const auto folder = executableFolder()) {
        folders.push_back(folder->parent_path() / "share" / "corvane"); // <prefix>/bin/corvane
        folders.push_back(*folder / "share" / "corvane");               // unpacked beside the program
    }
    folders.push_back(std::filesystem::path(build::sourceDir) / "resources");
    return folders;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view relative) {
    for (const auto& folder : searchFolders()) {
        const auto candidate = folder / std::filesystem::path(relative);
        std::error_code error;
        // The error_code overload makes a missing or unreadable candidate count as false, so the
        // search moves on to the next folder instead of throwing.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace corvane
