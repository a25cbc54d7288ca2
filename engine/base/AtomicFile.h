#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Whole-file reads and replacements for the program's own small files.
class AtomicFile {
public:
    AtomicFile() = delete;

    // Replaces the file at `path` with `bytes` in one step: the bytes go to a
    // temporary file with a unique name in the same folder, are flushed to disk,
    // and the temporary file is renamed over the target. A reader sees the old
    // file or the new one, whole; concurrent writers never mix their bytes; after
    // a crash the target is one complete version. The folder must exist. Throws
    // std::system_error on failure, leaving the old file as it was and no
    // temporary file behind. Blocking; any thread.
    static void write(const std::filesystem::path& path, std::string_view bytes);

    // The whole content of a regular file; absent when it is missing or unreadable.
    static std::optional<std::string> read(const std::filesystem::path& path);
};

} // namespace corvane
