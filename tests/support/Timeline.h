#pragma once

#include "engine/async/Async.h"
#include "engine/base/Instant.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScriptedTransport.h"

#include <asio/use_future.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::testing {

// A network provider's world over hours or days, run without waiting:
//
//   Timeline timeline(isoInstant("2026-05-03T17:00:00Z"));
//   timeline.answer("/v1/sessions?", Reply::ok(sessions));   // from now on
//   auto provider = makeProvider(timeline.transport(), timeline.wallClock(), timeline.monotonic());
//   timeline.advance(1800);
//   auto events = timeline.run(provider->fetchLive({}));
//   EXPECT_EQ(timeline.newRequests(), (std::vector<std::string>{"GET /v1/sessions?..."}));
//
// The transport answers each path from a script: a standing answer per URL
// fragment that the test changes as the story goes on, and queued answers that
// go first. Two manual clocks stand for the wall clock (what providers take as
// "now") and a monotonic clock (what they space and sleep on); advance() moves
// both, and run() ends every sleep on the monotonic clock at once by moving that
// clock alone to the sleeper's deadline. Use from the test's thread.
class Timeline {
public:
    explicit Timeline(Instant start = ManualClock::defaultStart, Instant monotonicStart = Instant(1000));

    const std::shared_ptr<ScriptedTransport>& transport() const { return m_transport; }
    const std::shared_ptr<ManualClock>& wall() const { return m_wall; }
    const std::shared_ptr<ManualClock>& monotonic() const { return m_monotonic; }
    // Reads the wall clock; callable from any thread.
    std::function<Instant()> wallClock() const;
    Instant now() const { return m_wall->now(); }

    // Both clocks move forward by `seconds`.
    void advance(double seconds);
    // Both clocks move forward until the wall clock reads `at`; never back.
    void advanceTo(Instant at);

    // From now on every request whose URL contains `urlFragment` gets `reply`,
    // unless an answer queued for it comes first.
    void answer(std::string urlFragment, ScriptedTransport::Reply reply);
    // The next request whose URL contains `urlFragment` gets `reply`.
    void answerOnce(std::string urlFragment, ScriptedTransport::Reply reply);

    // The requests that arrived since the last call, each as its method, a space
    // and its path with the query ("GET /v1/laps?session_key=9").
    std::vector<std::string> newRequests();

    // Runs `task` on the shared pool to its end and returns its result, or
    // rethrows what it threw. Throws std::runtime_error when it neither ends nor
    // sleeps on the monotonic clock for `timeout` of real time.
    template <class T>
    T run(Task<T> task, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        auto future = asio::co_spawn(sharedPool().get_executor(), std::move(task), asio::use_future);
        const auto giveUp = std::chrono::steady_clock::now() + timeout;
        while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (m_monotonic->advanceToNextDeadline())
                continue;
            if (std::chrono::steady_clock::now() > giveUp)
                throw std::runtime_error("the timeline's task did not finish");
        }
        return future.get();
    }

private:
    std::shared_ptr<ScriptedTransport> m_transport;
    std::shared_ptr<ManualClock> m_wall;
    std::shared_ptr<ManualClock> m_monotonic;
    size_t m_seen = 0;
};

} // namespace corvane::testing
