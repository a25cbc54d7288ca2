/*
 * Joins a scripted transport to two manual clocks, so a test can move time and inspect the
 * requests made meanwhile.
 */
#include "tests/support/Timeline.h"

namespace corvane::testing {

Timeline::Timeline(Instant start, Instant monotonicStart)
    : m_transport(std::make_shared<ScriptedTransport>())
    , m_wall(std::make_shared<ManualClock>(start))
    , m_monotonic(std::make_shared<ManualClock>(monotonicStart)) {}

std::function<Instant()> Timeline::wallClock() const {
    // Shares ownership of the clock, so the function stays usable after the Timeline is gone.
    return [wall = m_wall] {
        return wall->now();
    };
}

void Timeline::advance(double seconds) {
    m_wall->advance(seconds);
    m_monotonic->advance(seconds);
}

void Timeline::advanceTo(Instant at) {
    // The wall clock's distance to `at` moves both clocks, so any lead the monotonic clock gained
    // in run() remains.
    advance(at.since(m_wall->now()));
}

void Timeline::answer(std::string urlFragment, ScriptedTransport::Reply reply) {
    m_transport->always(std::move(urlFragment), std::move(reply));
}

void Timeline::answerOnce(std::string urlFragment, ScriptedTransport::Reply reply) {
    m_transport->enqueue(std::move(urlFragment), std::move(reply));
}

std::vector<std::string> Timeline::newRequests() {
    const std::vector<HTTPRequest> all = m_transport->requests();
    std::vector<std::string> fresh;
    // With 3 requests already seen and 5 recorded, this returns the last two and sets m_seen to 5.
    for (size_t i = m_seen; i < all.size(); ++i) {
        const Url& url = all[i].url;
        const auto query = url.query();
        fresh.push_back(all[i].method + " " + url.path() + (query ? "?" + *query : ""));
    }
    m_seen = all.size();
    return fresh;
}

} // namespace corvane::testing
