#include "app/app/LockFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace corvane {

namespace {

std::string describe(const std::filesystem::path& file, int error) {
    return file.string() + ": " + std::strerror(error);
}

} // namespace

LockFile::Attempt LockFile::tryLock(const std::filesystem::path& file) {
    // Close-on-exec: a program started from here (a browser opening a link)
    // would otherwise keep the lock alive after this process has gone.
    int descriptor;
    do
        descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Failure{describe(file, errno)};
    int locked;
    do
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return HeldElsewhere{};
        return Failure{describe(file, error)};
    }
    return LockFile(descriptor);
}

LockFile::LockFile(LockFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

LockFile::~LockFile() {
    // Closing the only descriptor of the open file lets go of the lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace corvane
