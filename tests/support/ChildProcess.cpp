/*
 * Runs a program with its standard output and error joined in one pipe, and gathers that text as
 * the test waits. Waiting for the end alternates short reads with non-blocking status checks. The
 * exit status is collected once and kept in m_status, which together with m_pid decides whether
 * the child counts as running. Nothing here locks, so an object belongs to one thread at a time.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::testing {

namespace {

using Clock = std::chrono::steady_clock;

// How long a process may take to end after SIGTERM before it is killed.
constexpr std::chrono::seconds terminateTimeout(10);

// Inherited entries named in `changes` are left out first, then those with a value are appended; a
// name mapped to none therefore disappears, and no changed name appears twice.
std::vector<std::string> mergedEnvironment(const ChildProcess::Environment& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string name(text.substr(0, text.find('=')));
        if (!changes.contains(name))
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

// The result points into `texts`, which must outlive it and stay unmodified; the closing null
// marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment) {
    int pipeEnds[2];
    // Close-on-exec shuts both original pipe ends in the child, while the copies made by dup2 lack
    // the flag and stay open as its output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = mergedEnvironment(environment);
    const std::vector<char*> argv = pointers(argumentTexts);
    const std::vector<char*> envp = pointers(environmentTexts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // posix_spawn returns the error number itself, so the message uses `spawned` and not errno.
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        m_pid = -1;
        ADD_FAILURE() << program << " could not be started: " << std::strerror(spawned);
        return;
    }
    // The parent's write end is closed by now; otherwise reading would never report the end of the
    // output.
    m_outputFD = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        reap(true);
    }
    if (m_outputFD >= 0)
        ::close(m_outputFD);
}

// True means only that the output has not ended: a timeout returns it too, with nothing added. One
// call takes at most 4096 bytes.
bool ChildProcess::readOutput(std::chrono::milliseconds timeout) {
    if (m_outputFD < 0)
        return false;
    pollfd readable{m_outputFD, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(timeout.count())) <= 0)
        return true;
    char buffer[4096];
    const ssize_t count = ::read(m_outputFD, buffer, sizeof buffer);
    if (count <= 0) {
        ::close(m_outputFD);
        m_outputFD = -1;
        return false;
    }
    m_output.append(buffer, static_cast<size_t>(count));
    return true;
}

// Does nothing once a status is held, because waitpid hands out a child's status a single time.
void ChildProcess::reap(bool wait) {
    if (m_pid <= 0 || m_status)
        return;
    int status = 0;
    if (::waitpid(m_pid, &status, wait ? 0 : WNOHANG) == m_pid)
        m_status = status;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        reap(false);
        if (m_status || Clock::now() >= deadline)
            break;
        // Draining the output keeps a chatty child from blocking on a full pipe.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Once the output has ended, readOutput returns at once, so the sleep keeps this loop from
        // spinning until the process exits.
        if (!readOutput(std::min(left, std::chrono::milliseconds(50))))
            ::usleep(10000);
    }
    // Text written just before the exit may still sit in the pipe.
    drainOutput();
    if (m_status && WIFEXITED(*m_status))
        return WEXITSTATUS(*m_status);
    return std::nullopt;
}

// Each pass searches the whole collected text from `from`, so a match split across two reads is
// found, and one already collected returns without reading.
bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds timeout, size_t from) {
    const auto deadline = Clock::now() + timeout;
    while (m_output.find(text, from) == std::string::npos && Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!readOutput(left))
            break;
    }
    return m_output.find(text, from) != std::string::npos;
}

int ChildProcess::terminate() {
    if (isRunning()) {
        ::kill(m_pid, SIGTERM);
        const auto deadline = Clock::now() + terminateTimeout;
        while (!m_status && Clock::now() < deadline) {
            if (!readOutput(std::chrono::milliseconds(50)))
                ::usleep(10000);
            reap(false);
        }
        if (!m_status) {
            ::kill(m_pid, SIGKILL);
            reap(true);
        }
    }
    drainOutput();
    // This is the raw status, not the exit code: exit(1) gives 256 on Linux, and death by SIGTERM
    // gives 15. A process that never started gives -1.
    return m_status.value_or(-1);
}

int ChildProcess::kill() {
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        reap(true);
    }
    drainOutput();
    return m_status.value_or(-1);
}

void ChildProcess::drainOutput() {
    while (m_outputFD >= 0) {
        pollfd readable{m_outputFD, POLLIN, 0};
        // The poll comes first because readOutput also returns true when nothing is waiting, which
        // alone would loop forever on a quiet, open pipe.
        if (::poll(&readable, 1, 0) <= 0 || !readOutput(std::chrono::milliseconds(0)))
            break;
    }
}

} // namespace corvane::testing
