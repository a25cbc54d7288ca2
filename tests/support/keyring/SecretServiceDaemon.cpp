/*
 * Runs a keyring daemon as a child process whose home, data and runtime folders lie in a temporary
 * folder. The constructor builds the environment, forks, feeds the password through a pipe and
 * polls until the service answers or the child exits; a failed pipe, fork or start is left as text
 * in m_problem. Stopping ends and reaps the child, then waits for the service to leave the bus.
 */
#include "tests/support/keyring/SecretServiceDaemon.h"

#include "platform/keyring/KeyringStore.h"

#include <libsecret/secret.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corvane::testing {

namespace {

using namespace std::chrono_literals;

// Asks `done` before looking at the clock, so a condition that already holds returns without a
// sleep.
template <class Predicate>
bool poll(Predicate done, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace

SecretServiceDaemon::SecretServiceDaemon() {
    const auto data = m_folder / "data";
    const auto runtime = m_folder / "runtime";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(runtime);
    // Replaces the mode with 0700, which the XDG rules ask of a runtime folder.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    // Everything the child needs is made before fork(): after it only calls that
    // are safe in a copy of a threaded process run.
    const std::string home = "HOME=" + m_folder.path().string();
    const std::string dataHome = "XDG_DATA_HOME=" + data.string();
    const std::string runtimeDir = "XDG_RUNTIME_DIR=" + runtime.string();
    std::vector<char*> environment;
    // Inherited values of the three are left out, since a lookup usually takes the first match and
    // ours come last.
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_DATA_HOME=") &&
            !text.starts_with("XDG_RUNTIME_DIR="))
            environment.push_back(*entry);
    }
    // The vector borrows these pointers, so the three strings must live until the exec.
    for (const auto* entry : {&home, &dataHome, &runtimeDir})
        environment.push_back(const_cast<char*>(entry->c_str()));
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>("--foreground"),
                         const_cast<char*>("--unlock"), const_cast<char*>("--components=secrets"), nullptr};

    // What the daemon prints is the environment for a desktop session: not ours.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int input[2];
    if (::pipe(input) != 0) {
        if (quiet >= 0)
            ::close(quiet);
        m_problem = "no pipe for the daemon's password";
        return;
    }
    m_pid = ::fork();
    // The child closes its own copy of the write end, or its standard input would never reach end
    // of file. A failed exec ends in 127, as in a shell, and _exit() skips the exit handlers
    // copied from the parent.
    if (m_pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        if (quiet >= 0)
            ::dup2(quiet, STDOUT_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        ::execvpe(program, arguments, environment.data());
        ::_exit(127);
    }
    ::close(input[0]);
    if (quiet >= 0)
        ::close(quiet);
    if (m_pid < 0) {
        ::close(input[1]);
        m_problem = "could not fork for the daemon";
        return;
    }
    // Sent without a newline: closing the write end is what ends the input.
    const std::string secret = password;
    [[maybe_unused]] const auto written = ::write(input[1], secret.data(), secret.size());
    ::close(input[1]);

    int status = 0;
    bool exited = false;
    // An early exit ends the wait too, so `exited` has to be looked at before `up`.
    const bool up = poll([&] {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            exited = true;
            return true;
        }
        return KeyringStore::isServiceAvailable();
    });
    // The child is already reaped; clearing m_pid keeps stop() from signalling a pid that may be
    // in use again. Death by a signal is reported as -1.
    if (exited) {
        m_pid = -1;
        m_problem = std::string(program) + " could not start (exit status " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                    "; is gnome-keyring installed?)";
    } else if (!up) {
        stop();
        m_problem = std::string(program) + " did not take its name on the bus in time";
    }
}

// Members go after this body, so the daemon is stopped while its folder still exists.
SecretServiceDaemon::~SecretServiceDaemon() {
    stop();
}

// The check on m_pid matters: kill() with -1 would signal every process this user may signal.
void SecretServiceDaemon::stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        waitUntilGone();
    }
    // libsecret keeps its link to the service it met first; the next daemon is another.
    secret_service_disconnect();
}

bool SecretServiceDaemon::waitUntilGone() {
    return poll([] { return !KeyringStore::isServiceAvailable(); });
}

} // namespace corvane::testing
