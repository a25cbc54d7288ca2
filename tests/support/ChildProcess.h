#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace corvane::testing {

// A program the test runs, with its standard output and error collected into
// one text. The process is killed, if still running, when the object goes.
class ChildProcess {
public:
    // Variables to set, or to remove (none), on top of this process's environment.
    using Environment = std::map<std::string, std::optional<std::string>>;

    // Starts `program` (a path) with `arguments`; fails the test when it cannot.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Environment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `timeout` for the process to end; its exit status, or none when
    // it is still running or was ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Collects output until it holds `text` (after its first `from` characters),
    // the output ends or `timeout` passes; whether it holds the text.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout, size_t from = 0);
    // Asks the process to end (SIGTERM), kills it when it has not ended 10 s
    // later, and collects its last output; the status as waitpid reports it.
    int terminate();
    // Ends the process at once (SIGKILL), as a crash would, and collects its
    // last output; the status as waitpid reports it.
    int kill();

    // The output collected so far.
    const std::string& output() const { return m_output; }
    // Collects whatever output is waiting, without waiting for more.
    void drainOutput();
    bool isRunning() const { return m_pid > 0 && !m_status; }

private:
    // Reads what is available within `timeout`; false once the output has ended.
    bool readOutput(std::chrono::milliseconds timeout);
    void reap(bool wait);

    pid_t m_pid = -1;
    int m_outputFD = -1;
    std::string m_output;
    std::optional<int> m_status;
};

} // namespace corvane::testing
