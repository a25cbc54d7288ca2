#pragma once

#include "tests/support/TemporaryFolder.h"

#include <string>
#include <sys/types.h>

namespace corvane::testing {

// A Secret Service for one test: gnome-keyring-daemon on the private session bus,
// its login keyring made afresh in a temporary folder and unlocked with a test
// password. Stopped (and the bus name given back) when the object goes.
class SecretServiceDaemon {
public:
    static constexpr const char* program = "gnome-keyring-daemon";
    static constexpr const char* password = "test-password";

    SecretServiceDaemon();
    ~SecretServiceDaemon();
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    bool isRunning() const { return m_problem.empty(); }
    // Why the daemon is not running; empty while it is.
    const std::string& problem() const { return m_problem; }

    // Waits until no Secret Service answers on the bus any more; false on timeout.
    static bool waitUntilGone();

private:
    void stop();

    TemporaryFolder m_folder;
    pid_t m_pid = -1;
    std::string m_problem;
};

} // namespace corvane::testing
