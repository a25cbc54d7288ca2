/*
 * Drives an HTTPClient against a scripted transport and clocks that move only on request. A
 * Timeline supplies the transport and the wall clock, and its run call takes a coroutine to its
 * result. One test changes the scripted answers between runs and then reads the request log; the
 * other shows that sleeping moves the monotonic clock alone, while advance and advanceTo move both
 * clocks.
 */
#include "tests/support/Timeline.h"

#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"
#include "tests/support/IsoInstant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::isoInstant;
using testing::Timeline;
using Reply = testing::ScriptedTransport::Reply;

// Both parameters are taken by value, so the coroutine frame owns them after the caller's
// temporaries are gone.
Task<std::string> fetch(HTTPClient http, std::string url) {
    Task<std::string> pending = http.get(*Url::parse(url));
    co_return co_await std::move(pending);
}

// Three requests, each a second after the previous one on the monotonic clock.
Task<std::vector<std::string>> paced(HTTPClient http, std::shared_ptr<TickerClock> monotonic) {
    std::vector<std::string> bodies;
    for (const char* url : {"http://t.test/a?x=1", "http://t.test/b", "http://t.test/a?x=2"}) {
        // The deadline is absolute and computed anew in each round, so three sleeps take the clock
        // from 50 to 53.
        Task<void> sleeping = monotonic->sleep(monotonic->now() + 1);
        co_await std::move(sleeping);
        Task<std::string> pending = http.get(*Url::parse(url));
        bodies.push_back(co_await std::move(pending));
    }
    co_return bodies;
}

TEST(Timeline, PathsAnswerFromAScriptThatChangesAsTheStoryGoesOn) {
    Timeline timeline(isoInstant("2026-05-03T17:00:00Z"));
    const HTTPClient http(timeline.transport(), timeline.wallClock());
    timeline.answer("/a", Reply::ok("first"));
    timeline.answer("/b", Reply::withStatus(404));
    EXPECT_EQ(timeline.run(fetch(http, "http://t.test/a")), "first");

    timeline.answer("/a", Reply::ok("later"));
    // The one-time answer wins over the standing one and is used up by the next request, after
    // which "later" applies again.
    timeline.answerOnce("/a", Reply::ok("once"));
    EXPECT_EQ(timeline.run(fetch(http, "http://t.test/a?x=1")), "once");
    EXPECT_EQ(timeline.run(fetch(http, "http://t.test/a?x=2")), "later");
    EXPECT_THROW(timeline.run(fetch(http, "http://t.test/b")), SourceError);

    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{"GET /a", "GET /a?x=1", "GET /a?x=2", "GET /b"}));
    // Reading the log also empties it.
    EXPECT_TRUE(timeline.newRequests().empty());
}

TEST(Timeline, WaitsOnTheMonotonicClockEndAtOnceWhileTheWallClockStands) {
    Timeline timeline(isoInstant("2026-05-03T17:00:00Z"), Instant(50));
    // This key is the host rather than a path, so one answer serves all three URLs.
    timeline.answer("t.test", Reply::ok("x"));
    const HTTPClient http(timeline.transport(), timeline.wallClock());
    EXPECT_EQ(timeline.run(paced(http, timeline.monotonic())), (std::vector<std::string>{"x", "x", "x"}));
    EXPECT_EQ(timeline.monotonic()->now(), Instant(53));
    EXPECT_EQ(timeline.now(), isoInstant("2026-05-03T17:00:00Z"));

    timeline.advance(60);
    EXPECT_EQ(timeline.now(), isoInstant("2026-05-03T17:01:00Z"));
    EXPECT_EQ(timeline.monotonic()->now(), Instant(113));
    timeline.advanceTo(isoInstant("2026-05-03T18:00:00Z"));
    // From 17:01 to 18:00 is 3540 s, and 113 + 3540 = 3653.
    EXPECT_EQ(timeline.monotonic()->now(), Instant(3653));
    // Never back.
    timeline.advanceTo(isoInstant("2026-05-03T17:00:00Z"));
    EXPECT_EQ(timeline.now(), isoInstant("2026-05-03T18:00:00Z"));
    EXPECT_EQ(timeline.wallClock()(), isoInstant("2026-05-03T18:00:00Z"));
}

} // namespace
} // namespace corvane
