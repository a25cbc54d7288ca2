#include "engine/base/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace corvane {

namespace {

[[noreturn]] void failWithErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Closes the descriptor and removes the temporary file unless the write completed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path target)
        : m_path(target.parent_path() / ("." + target.filename().string() + ".XXXXXX")) {
        // mkostemp picks a name no other writer holds and creates the file 0600.
        std::string pattern = m_path.string();
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0)
            failWithErrno("cannot create a temporary file beside " + target.string());
        m_path = pattern;
    }
    ~TemporaryFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                failWithErrno("cannot write " + m_path.string());
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        if (::fsync(m_fd) != 0)
            failWithErrno("cannot flush " + m_path.string());
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            failWithErrno("cannot close " + m_path.string());
    }

    void renameTo(const std::filesystem::path& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            failWithErrno("cannot replace " + target.string());
        m_committed = true;
    }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Makes the rename itself durable. Best effort: the data is already safe.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void AtomicFile::write(const std::filesystem::path& path, std::string_view bytes) {
    TemporaryFile temporary(path);
    temporary.writeAll(bytes);
    temporary.renameTo(path);
    syncFolder(path.parent_path());
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path) {
    // Non-blocking so that a FIFO in the file's place cannot hang the reader; it
    // is refused below like anything else that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return content;
}

} // namespace corvane
