/*
 * Serves Formula 1 events in two passes that share one set of caches: the upcoming pass lists
 * sessions, the live pass follows the running ones or looks for their result. Both ask for the
 * account first, then load the session list, then the meeting names, handing one SignIn along so
 * that a failed sign-in is not repeated within the pass. The live pass then takes each active
 * session in turn and returns its stored result, its followed timing or the outcome of a spaced
 * result check. The results, refusals and timing it leaves behind tell the upcoming pass which
 * started sessions to drop and which to keep past their scheduled end.
 */
#include "sports/providers/openf1/OpenF1Provider.h"

#include "BuildSettings.h"
#include "engine/async/MonotonicClock.h"
#include "engine/base/Log.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"
#include "sports/providers/ProviderIdentity.h"

#include <asio/error.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <utility>

// GCC 12 inlines the frame allocation of a coroutine awaited in a loop here and
// then reports asio's recycling operator delete as mismatched with the
// aligned_alloc it found inside the matching operator new; the report is false
// and gone in GCC 13.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace corvane {

namespace {

// Runs an operation on the provider's strand. A caller cancelled before the
// operation gets to wait makes asio refuse its next co_await with
// operation_aborted; callers get CancellationError for either.
template <class T>
Task<T> onActor(Executor strand, Task<T> operation) {
    try {
        Task<T> spawned = onStrand(std::move(strand), std::move(operation));
        // The await has to happen inside the try block; handing the task back unawaited would let
        // its errors bypass the translation below.
        co_return co_await std::move(spawned);
    } catch (const std::system_error& error) {
        // Only this code is translated. Other system errors leave through the bare throw with
        // their type and code intact.
        if (error.code() == asio::error::operation_aborted)
            throw CancellationError();
        throw;
    }
}

// The year of `at` in the Gregorian calendar at UTC.
int64_t yearOf(Instant at) {
    // Rounding down rather than towards zero keeps times before 1970 on the right day: -1 second
    // becomes day -1, in 1969, where the cast alone would give day 0, in 1970.
    return civilFromDays(static_cast<int64_t>(std::floor(at.unixTime() / 86400))).year;
}

// Takes unplaced drivers too, so one of them without a code is enough for result() to ask for the
// driver list.
std::vector<int64_t> driverNumbers(const std::vector<OpenF1::Result>& rows) {
    std::vector<int64_t> numbers;
    for (const auto& row : rows)
        numbers.push_back(row.driverNumber);
    return numbers;
}

// The drivers of the lines with a position: the ones the finished event names.
std::vector<int64_t> classifiedDriverNumbers(const std::vector<OpenF1::Result>& rows) {
    std::vector<int64_t> numbers;
    for (const auto& row : rows)
        if (row.position)
            numbers.push_back(row.driverNumber);
    return numbers;
}

// Reached for anonymous checks only, since result() rethrows a refusal that came with a token.
void logRefusal(const OpenF1::Session& session) {
    Log::providers().info("OpenF1: " + session.sessionName +
                          " is still live; its result needs an account for now");
}

} // namespace

// The clock function is copied into m_now and moved into the client. Members are initialised in
// declaration order, so m_now has to be declared before m_client or it would copy a moved-from
// function.
OpenF1Provider::OpenF1Provider(std::shared_ptr<HTTPTransport> transport, double spacing, NowFunction now,
                               Credentials credentials, std::string apiBase,
                               std::shared_ptr<TickerClock> monotonic)
    : m_now(now)
    , m_credentials(std::move(credentials))
    , m_strand(makeStrand())
    , m_client(HTTPClient(std::move(transport), std::move(now)), std::move(apiBase), spacing,
               monotonic ? std::move(monotonic) : std::make_shared<MonotonicClock>()) {
    // Tested through the member because the parameter has already been moved from. To run without
    // an account, pass noCredentials() rather than an empty function.
    if (!m_credentials)
        throw std::invalid_argument("OpenF1Provider needs a credentials function");
}

OpenF1Provider::Credentials OpenF1Provider::noCredentials() {
    // The lambda must stay free of captures: a coroutine's captures live in the closure object,
    // not in its frame, and would dangle if the closure were destroyed before the task finished.
    return []() -> Task<std::optional<OpenF1Credentials>> {
        co_return std::nullopt;
    };
}

std::string OpenF1Provider::defaultAPIBase() {
    return build::liveTimingBase;
}

const ProviderIdentity& OpenF1Provider::identity() const {
    return ProviderIdentity::openF1();
}

// For an upcoming fetch the two are the session list and the meeting names, both skipped while
// cached. A live fetch of a race asks for positions, intervals and laps, plus the result when a
// check is due; expired lists and missing driver codes add to that.
int64_t OpenF1Provider::requests(FetchKind kind) const {
    switch (kind) {
    case FetchKind::live:
        return 4;
    case FetchKind::upcoming:
        return 2;
    case FetchKind::reference:
        return 0;
    }
    return 0;
}

Task<std::vector<SportEvent>> OpenF1Provider::fetchUpcoming(std::vector<Follow> follows) {
    // The operation works on this object's members, so the provider has to outlive the returned
    // task.
    return onActor(m_strand, upcomingOnStrand(std::move(follows)));
}

Task<std::vector<SportEvent>> OpenF1Provider::fetchLive(std::vector<Follow> follows) {
    return onActor(m_strand, liveOnStrand(std::move(follows)));
}

Task<std::vector<Standings>> OpenF1Provider::fetchStandings(std::vector<Follow> follows) {
    (void)follows;
    co_return std::vector<Standings>{};
}

Task<std::vector<EntityResult>> OpenF1Provider::searchEntities(std::string query) {
    (void)query;
    co_return std::vector<EntityResult>{};
}

Task<std::vector<SportEvent>> OpenF1Provider::upcomingOnStrand(std::vector<Follow> follows) {
    // Without a matching follow nothing is asked for, not even the credentials.
    if (!Follow::covers(Sport::f1, follows))
        co_return std::vector<SportEvent>{};
    const Instant at = m_now();
    Task<std::optional<OpenF1Credentials>> asking = m_credentials();
    std::optional<OpenF1Credentials> account = co_await std::move(asking);
    // Lives in this frame and is passed by reference to both list calls. If signing in fails for
    // the sessions, the recorded failure makes the names go out anonymously at once.
    SignIn signIn{.account = std::move(account), .failure = nullptr};

    Task<std::vector<OpenF1::Session>> pendingSessions = sessions(at, signIn);
    const std::vector<OpenF1::Session> schedule = co_await std::move(pendingSessions);

    // Sessions believed to be running over: those refused recently and the one being followed. The
    // mapper lists these for up to 10800 seconds past their end, so one due to end at 15:00 can
    // stay until 18:00.
    std::set<int64_t> stillLive;
    for (const auto& [key, refusedAt] : m_refused)
        if (at.since(refusedAt) < refusedStillLiveSpan)
            stillLive.insert(key);
    if (m_timing)
        stillLive.insert(m_timing->sessionKey);
    // Holds stored results only. A result handed out while a placed driver still lacked a code is
    // not among them, so its session can still be listed as scheduled.
    std::set<int64_t> finished;
    for (const auto& [key, event] : m_results)
        finished.insert(key);

    Task<OpenF1Mapper::MeetingNames> pendingNames = meetingNames(at, signIn);
    const OpenF1Mapper::MeetingNames names = co_await std::move(pendingNames);
    co_return OpenF1Mapper::upcoming(schedule, finished, stillLive, names, at);
}

Task<std::vector<SportEvent>> OpenF1Provider::liveOnStrand(std::vector<Follow> follows) {
    if (!Follow::covers(Sport::f1, follows))
        co_return std::vector<SportEvent>{};
    // One instant serves the whole pass, so cache ages, the active window and the due checks agree
    // however long the requests take.
    const Instant at = m_now();
    // Asked first: with an account even the session list goes out signed in, as
    // the service refuses anonymous requests while any session runs.
    Task<std::optional<OpenF1Credentials>> asking = m_credentials();
    std::optional<OpenF1Credentials> account = co_await std::move(asking);
    SignIn signIn{.account = std::move(account), .failure = nullptr};

    Task<std::vector<OpenF1::Session>> pendingSessions = sessions(at, signIn);
    const std::vector<OpenF1::Session> schedule = co_await std::move(pendingSessions);
    Task<OpenF1Mapper::MeetingNames> pendingNames = meetingNames(at, signIn);
    const OpenF1Mapper::MeetingNames names = co_await std::move(pendingNames);
    const std::vector<OpenF1::Session> active = activeSessions(schedule, at);

    std::vector<SportEvent> events;
    for (const auto& session : active) {
        // Sessions are handled one after another. An exception from one leaves the whole pass, and
        // the events gathered so far go with it.
        Task<std::optional<SportEvent>> pending = liveEvent(session, signIn, names, at);
        std::optional<SportEvent> event = co_await std::move(pending);
        if (event)
            events.push_back(std::move(*event));
    }
    co_return events;
}

// Besides selecting, this prunes the per-session maps, which keeps them from growing over a
// season. A session that disappears from the list or is cancelled loses its stored result as well,
// because usable() leaves it out.
std::vector<OpenF1::Session> OpenF1Provider::activeSessions(const std::vector<OpenF1::Session>& schedule,
                                                            Instant at) {
    std::vector<OpenF1::Session> active;
    std::set<int64_t> keys;
    for (const auto& session : OpenF1Mapper::usable(schedule)) {
        // The window includes the start itself and excludes the instant exactly activeSpan after
        // the end.
        if (session.start.date <= at && at < session.end.date + activeSpan) {
            active.push_back(session);
            keys.insert(session.sessionKey);
        }
    }
    // The driver codes, the timing, the token, the lock and the lists stay.
    const auto inactive = [&keys](const auto& entry) {
        return !keys.contains(entry.first);
    };
    std::erase_if(m_results, inactive);
    std::erase_if(m_lastResultCheck, inactive);
    std::erase_if(m_refused, inactive);
    return active;
}

Task<std::optional<SportEvent>> OpenF1Provider::liveEvent(OpenF1::Session session, SignIn& signIn,
                                                          OpenF1Mapper::MeetingNames names, Instant at) {
    const int64_t key = session.sessionKey;
    // A stored result settles the session: from here on it costs neither a sign-in nor a request
    // until it is pruned.
    if (const auto stored = m_results.find(key); stored != m_results.end())
        co_return stored->second;
    // Once this span is over, a session without a result falls through to the spaced check below,
    // which still uses the account's token.
    if (signIn.account && at < session.end.date + liveFollowSpan) {
        Task<std::optional<SportEvent>> following =
            followLive(std::move(session), signIn, std::move(names), at);
        co_return co_await std::move(following);
    }
    const auto checked = m_lastResultCheck.find(key);
    // The first check is due as soon as the delay after the start has passed; later ones wait a
    // full interval from the previous attempt, whether or not that one succeeded.
    const bool due =
        at >= session.start.date + anonymousResultDelay &&
        (checked == m_lastResultCheck.end() || at.since(checked->second) >= anonymousResultInterval);
    if (!due)
        co_return std::nullopt;
    Task<std::optional<std::string>> signing = tokenFor(signIn, at);
    const std::optional<std::string> token = co_await std::move(signing);
    Task<std::optional<SportEvent>> checking = result(std::move(session), std::move(names), token, at);
    co_return co_await std::move(checking);
}

Task<std::optional<std::string>> OpenF1Provider::tokenFor(SignIn& signIn, Instant at) {
    // A missing account and a failed sign-in both look like "no token" to the caller. followLive()
    // tells them apart by the recorded failure.
    if (!signIn.account || signIn.failure)
        co_return std::nullopt;
    try {
        // Awaited inside the try so that a SourceError is recorded here; exceptions of other types
        // pass through to the caller.
        Task<std::string> signing = m_client.bearer(*signIn.account, at);
        co_return co_await std::move(signing);
    } catch (const SourceError&) {
        // A wrong password must not cost the timetable and the results, which
        // the service also gives without an account.
        signIn.failure = std::current_exception();
    }
    co_return std::nullopt;
}

Task<std::vector<OpenF1::Session>> OpenF1Provider::sessions(Instant at, SignIn& signIn) {
    // A fresh list is returned before any token is sought, so a cached answer never triggers a
    // sign-in.
    if (m_schedule && at.since(m_schedule->fetchedAt) < scheduleLifetime)
        co_return m_schedule->value;
    std::exception_ptr failure;
    try {
        Task<std::optional<std::string>> signing = tokenFor(signIn, at);
        const std::optional<std::string> token = co_await std::move(signing);
        Task<std::vector<OpenF1::Session>> pending =
            m_client.list<OpenF1::Session>(OpenF1Client::sessionsPath(at), token, at);
        std::vector<OpenF1::Session> rows = co_await std::move(pending);
        // Stamped with the start of the pass, not the arrival of the answer. An empty list that
        // arrives without error is kept for the full lifetime too.
        m_schedule = Cached<std::vector<OpenF1::Session>>{rows, at};
        co_return rows;
    } catch (const SourceError&) {
        failure = std::current_exception();
    }
    // An old list beats none; it is asked for again next time.
    if (m_schedule)
        co_return m_schedule->value;
    // Reached only with no stored list, and only after the handler has set the failure, since the
    // successful path has returned.
    std::rethrow_exception(failure);
}

// Unlike sessions(), this does not pass a SourceError on: it falls back to the old names, then to
// an empty map. The old fetch time stays as it was, so the next pass asks again.
Task<OpenF1Mapper::MeetingNames> OpenF1Provider::meetingNames(Instant at, SignIn& signIn) {
    if (m_names && at.since(m_names->fetchedAt) < namesLifetime)
        co_return m_names->value;
    try {
        Task<std::optional<std::string>> signing = tokenFor(signIn, at);
        const std::optional<std::string> token = co_await std::move(signing);
        Task<std::vector<OpenF1::Meeting>> pending =
            m_client.list<OpenF1::Meeting>(OpenF1Client::meetingsPath(yearOf(at)), token, at);
        const std::vector<OpenF1::Meeting> rows = co_await std::move(pending);
        OpenF1Mapper::MeetingNames names;
        for (const auto& meeting : rows)
            names.insert_or_assign(meeting.meetingKey, meeting.meetingName);
        m_names = Cached<OpenF1Mapper::MeetingNames>{names, at};
        co_return names;
    } catch (const SourceError&) {
        // Events are named by their country meanwhile.
    }
    co_return m_names ? m_names->value : OpenF1Mapper::MeetingNames{};
}

// An absent event means there is no result yet: the request was refused, the list was empty or no
// line had a position. Other service failures are thrown.
Task<std::optional<SportEvent>> OpenF1Provider::result(OpenF1::Session session,
                                                       OpenF1Mapper::MeetingNames names,
                                                       std::optional<std::string> token, Instant at) {
    const int64_t key = session.sessionKey;
    // A check that fails still counts for the spacing.
    m_lastResultCheck.insert_or_assign(key, at);

    std::vector<OpenF1::Result> rows;
    bool refused = false;
    try {
        Task<std::vector<OpenF1::Result>> pending =
            m_client.list<OpenF1::Result>(OpenF1Client::resultPath(key), token, at);
        rows = co_await std::move(pending);
    } catch (const SourceError& error) {
        // Anonymous requests are refused while a session runs, by the server (which
        // locks them for a while) or by that lock: not a failure, the session is
        // simply still on. A refused token is a failure of the account.
        refused = !token && error.is<SourceError::Unauthorized>();
        if (!refused)
            throw;
    }
    if (refused) {
        // Each refusal renews the time, which keeps the session in the still-live set of
        // upcomingOnStrand() for another refusedStillLiveSpan.
        m_refused.insert_or_assign(key, at);
        logRefusal(session);
        co_return std::nullopt;
    }
    // Any answer, even an empty one, withdraws the earlier refusal as a sign that the session is
    // still on.
    m_refused.erase(key);
    if (rows.empty())
        co_return std::nullopt;

    // Has to come before the event is built, because the mapper takes the names from m_drivers.
    Task<void> toppingUp = topUpDrivers(key, driverNumbers(rows), token, at);
    co_await std::move(toppingUp);
    std::optional<SportEvent> event = OpenF1Mapper::result(rows, session, m_drivers, names, at);
    if (!event)
        co_return std::nullopt;
    // Such an event is shown but not stored, so a later check can rebuild it with the codes. Only
    // placed drivers count here: one without a position or a code does not hold the result back.
    if (lacksCode(classifiedDriverNumbers(rows))) {
        Log::providers().error("OpenF1: result for " + session.sessionName +
                               " is in but the driver list isn't; will ask again");
        co_return event;
    }
    Log::providers().info("OpenF1: result in for " + session.sessionName + " (" +
                          event->headline.value_or("") + ")");
    m_results.insert_or_assign(key, *event);
    // Left in place, the timing would mark this session as still live again once its result is
    // pruned. The timing of another session is not touched.
    if (m_timing && m_timing->sessionKey == key)
        m_timing.reset();
    co_return event;
}

Task<std::optional<SportEvent>> OpenF1Provider::followLive(OpenF1::Session session, SignIn& signIn,
                                                           OpenF1Mapper::MeetingNames names, Instant at) {
    Task<std::optional<std::string>> signing = tokenFor(signIn, at);
    const std::optional<std::string> signedIn = co_await std::move(signing);
    // The lists can do without a token but following cannot, so the failure that tokenFor() put
    // aside is raised here with its original cause.
    if (!signedIn && signIn.failure)
        std::rethrow_exception(signIn.failure);
    if (!signedIn)
        throw SourceError::unauthorized();
    const std::string& token = *signedIn;
    const int64_t key = session.sessionKey;

    const auto checked = m_lastResultCheck.find(key);
    const bool resultDue =
        at >= session.start.date + accountResultDelay &&
        (checked == m_lastResultCheck.end() || at.since(checked->second) >= accountResultInterval);
    if (resultDue) {
        // Session and names are passed as copies because both are needed below when there is no
        // result yet.
        Task<std::optional<SportEvent>> checking = result(session, names, token, at);
        if (std::optional<SportEvent> finished = co_await std::move(checking))
            co_return finished;
    }

    // Rows are folded into a copy, so a request that fails halfway leaves m_timing and its
    // lastPosition as they were. One session's picture is kept at a time; a different key starts
    // from an empty one.
    OpenF1Mapper::Timing working =
        m_timing && m_timing->sessionKey == key ? *m_timing : OpenF1Mapper::Timing{.sessionKey = key};
    Task<std::vector<OpenF1::Position>> pendingPositions =
        m_client.list<OpenF1::Position>(OpenF1Client::positionPath(key, working.lastPosition), token, at);
    working.apply(co_await std::move(pendingPositions));
    // Only races run over laps, and only their gaps mean anything.
    if (const auto stage = OpenF1Mapper::stage(session); stage && stage->isRace) {
        Task<std::vector<OpenF1::Interval>> pendingIntervals =
            m_client.list<OpenF1::Interval>(OpenF1Client::intervalsPath(key, at), token, at);
        working.apply(co_await std::move(pendingIntervals));
        Task<std::vector<OpenF1::Lap>> pendingLaps =
            m_client.list<OpenF1::Lap>(OpenF1Client::lapsPath(key, at), token, at);
        working.apply(co_await std::move(pendingLaps));
    }
    // Only a complete picture is kept: after a failure the next follow asks for the same rows.
    m_timing = working;

    std::vector<int64_t> numbers;
    for (const auto& [number, position] : working.positions)
        numbers.push_back(number);
    // Without positions the number list is empty, so no drivers are requested and live() returns
    // nothing.
    Task<void> toppingUp = topUpDrivers(key, std::move(numbers), token, at);
    co_await std::move(toppingUp);
    co_return OpenF1Mapper::live(working, session, m_drivers, names, at);
}

Task<void> OpenF1Provider::topUpDrivers(int64_t sessionKey, std::vector<int64_t> numbers,
                                        std::optional<std::string> token, Instant at) {
    // One unknown number fetches the session's whole driver list: with 19 of 20 codes known, all
    // the received codes are still written again. A number that stays unknown is asked for again
    // on the next call.
    if (!lacksCode(numbers))
        co_return;
    std::vector<OpenF1::Driver> rows;
    try {
        Task<std::vector<OpenF1::Driver>> pending =
            m_client.list<OpenF1::Driver>(OpenF1Client::driversPath(sessionKey), std::move(token), at);
        rows = co_await std::move(pending);
    } catch (const SourceError&) {
        // Drivers without a code show by number meanwhile.
    }
    // The loop keeps the returned map alive, so its codes can be moved out. After a failed request
    // the rows are empty and the known codes stay unchanged.
    for (auto& [number, code] : OpenF1Mapper::driverCodes(rows))
        m_drivers.insert_or_assign(number, std::move(code));
}

bool OpenF1Provider::lacksCode(const std::vector<int64_t>& numbers) const {
    // False for an empty list. Presence alone is enough to test, since driverCodes() leaves out
    // drivers without a code.
    return std::ranges::any_of(numbers, [this](int64_t number) { return !m_drivers.contains(number); });
}

} // namespace corvane
