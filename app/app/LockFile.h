#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace corvane {

// An exclusive lock (flock) on a file, held until the object goes. The kernel
// lets go of it when the process ends, however it ends, so a crash never
// leaves it held; programs this process starts do not inherit it. Any thread.
class LockFile {
public:
    // Another open of the file holds the lock (another process, as a rule).
    struct HeldElsewhere {};
    // The file could not be opened or locked; `reason` says why, for the log.
    struct Failure {
        std::string reason;
    };
    using Attempt = std::variant<LockFile, HeldElsewhere, Failure>;

    // Opens `file`, creating it (mode 0600) in its existing folder when it is
    // missing, and takes the lock without waiting. Writes nothing into the file.
    static Attempt tryLock(const std::filesystem::path& file);

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

private:
    explicit LockFile(int descriptor)
        : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

} // namespace corvane
