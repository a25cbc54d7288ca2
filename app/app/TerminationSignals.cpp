/*
 * Carries signals to the main loop through a pipe. The handler writes a byte to one end, the loop
 * watches the other, and take() empties it. Handlers owns the pipe and the saved signal actions,
 * so its destructor also cleans up when the constructor throws halfway.
 */
#include "app/app/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

// The pipe's write end, for the handler; -1 while nobody listens.
volatile sig_atomic_t writeEnd = -1;

void handleSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already says that a signal came.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

constexpr int watched[] = {SIGTERM, SIGINT};

} // namespace

struct TerminationSignals::Handlers {
    int pipe[2] = {-1, -1};
    struct sigaction previous[std::size(watched)] = {};
    size_t installed = 0;

    // The old handlers come back before the pipe closes; otherwise a late signal could write to a
    // closed or reused descriptor.
    ~Handlers() {
        for (size_t i = 0; i < installed; ++i)
            ::sigaction(watched[i], &previous[i], nullptr);
        writeEnd = -1;
        for (const int fd : pipe)
            if (fd >= 0)
                ::close(fd);
    }
};

TerminationSignals::TerminationSignals()
    : m_handlers(std::make_unique<Handlers>()) {
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and take() stops once the
    // pipe is empty.
    if (::pipe2(m_handlers->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "signal pipe");
    writeEnd = m_handlers->pipe[1];
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(watched); ++i) {
        if (::sigaction(watched[i], &action, &m_handlers->previous[i]) != 0)
            throw std::system_error(errno, std::generic_category(), "signal handler");
        // Counts only what succeeded: if SIGINT fails after SIGTERM, just SIGTERM is restored.
        m_handlers->installed = i + 1;
    }
}

TerminationSignals::~TerminationSignals() = default;

int TerminationSignals::fileDescriptor() const {
    return m_handlers->pipe[0];
}

bool TerminationSignals::take() {
    bool came = false;
    char buffer[16];
    // Several waiting signals are drained together and give a single true.
    while (::read(m_handlers->pipe[0], buffer, sizeof buffer) > 0)
        came = true;
    return came;
}

} // namespace corvane
