#pragma once

#include <memory>

namespace corvane {

// Turns SIGTERM and SIGINT (a logout, Ctrl+C in a terminal) into something the
// main loop can read: while it exists, either signal makes fileDescriptor()
// readable instead of ending the process at once, so the program can end the
// way Quit ends it. take() reads what came. The signals' earlier handlers come
// back when it goes.
//
// One per process; main thread only (the handler itself only writes a byte).
// Throws std::system_error when the pipe or the handlers cannot be set up.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Readable once a signal came.
    int fileDescriptor() const;
    // Reads what came without waiting; whether a signal came since the last call.
    bool take();

private:
    struct Handlers;
    std::unique_ptr<Handlers> m_handlers;
};

} // namespace corvane
