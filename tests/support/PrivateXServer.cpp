/*
 * Xvfb runs as a child process and reports through a pipe which display it chose; the destructor
 * terminates and reaps it. Failures the constructor detects are recorded as test failures instead
 * of being thrown, and leave the display name empty. The process id tells the destructor whether
 * there is a child to stop.
 */
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corvane::testing {

namespace {

// How long Xvfb may take to start (a loaded machine or a sanitizer build).
constexpr int startTimeoutMilliseconds = 20000;

} // namespace

PrivateXServer::PrivateXServer(int width, int height) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // The server writes its display number to this descriptor once it listens.
    const std::string displayFD = std::to_string(pipeEnds[1]);
    // Width, height and colour depth in bits: 1512 and 982 give "1512x982x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> arguments{"Xvfb", "-displayfd", displayFD,   "-screen",
                                       "0",    screen,       "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, so that vector must stay unchanged until
    // the spawn.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        // After a failed spawn the id's content is unspecified, and the destructor must find no
        // child.
        m_pid = -1;
        ADD_FAILURE() << "Xvfb could not be started: " << std::strerror(spawned);
        return;
    }

    std::string number;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline; the timeout applies
    // to each poll, not to the whole loop.
    while (number.find('\n') == std::string::npos && ::poll(&readable, 1, startTimeoutMilliseconds) > 0) {
        char buffer[32];
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        // Zero means end of file. The parent has closed its own write end, so an Xvfb that exits
        // early ends the wait here instead of using up the timeout.
        if (count <= 0)
            break;
        number.append(buffer, static_cast<size_t>(count));
    }
    ::close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        // The process id stays set, so the destructor still stops a server that started but kept
        // silent.
        ADD_FAILURE() << "Xvfb did not report its display";
        return;
    }
    m_display = ":" + number.substr(0, number.find('\n'));
}

PrivateXServer::~PrivateXServer() {
    // kill() with 0 or -1 would signal a whole group of processes, not one child.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

} // namespace corvane::testing
