/*
 * Fetches the calendar, the last results and the championship tables over HTTP and hands each body
 * to JolpicaMapper for its meaning. The upcoming, standings and search operations each run a
 * private coroutine through onStrand(), and the cached calendar and search grid are used only
 * inside those coroutines. Each of them reads the clock once and uses that instant throughout. A
 * cache is assigned only after its body has been mapped, so an exception on the way leaves the
 * earlier copy in place.
 */
#include "sports/providers/jolpica/JolpicaProvider.h"

#include "BuildSettings.h"
#include "engine/base/TrimBlanks.h"
#include "engine/base/Url.h"
#include "engine/http/SourceError.h"
#include "sports/catalog/FollowCatalog.h"
#include "sports/providers/jolpica/JolpicaMapper.h"
#include "sports/providers/jolpica/JolpicaPollPolicy.h"

#include <stdexcept>

namespace corvane {

// Members are initialised in the order of their declaration, so m_http must be declared before
// m_now: it copies `now`, which m_now then moves from.
JolpicaProvider::JolpicaProvider(std::shared_ptr<HTTPTransport> transport, NowFunction now,
                                 std::string apiBase)
    : m_http(std::move(transport), now)
    , m_now(std::move(now))
    , m_apiBase(std::move(apiBase))
    , m_strand(makeStrand()) {}

std::string JolpicaProvider::defaultAPIBase() {
    return build::f1APIBase;
}

const ProviderIdentity& JolpicaProvider::identity() const {
    return ProviderIdentity::jolpica();
}

PollPolicy JolpicaProvider::pollPolicy() const {
    return jolpicaPollPolicy();
}

// These are upper bounds: upcoming takes the calendar and the last results, reference the calendar
// and two tables. A fresh cached calendar saves one request.
int64_t JolpicaProvider::requests(FetchKind kind) const {
    switch (kind) {
    case FetchKind::live:
        return 0;
    case FetchKind::upcoming:
        return 2;
    case FetchKind::reference:
        return 3;
    }
    return 0;
}

Task<std::vector<SportEvent>> JolpicaProvider::fetchLive(std::vector<Follow> follows) {
    (void)follows;
    co_return std::vector<SportEvent>{};
}

Task<std::vector<SportEvent>> JolpicaProvider::fetchUpcoming(std::vector<Follow> follows) {
    return onStrand(m_strand, fetchUpcomingOnStrand(std::move(follows)));
}

Task<std::vector<Standings>> JolpicaProvider::fetchStandings(std::vector<Follow> follows) {
    return onStrand(m_strand, fetchStandingsOnStrand(std::move(follows)));
}

Task<std::vector<EntityResult>> JolpicaProvider::searchEntities(std::string query) {
    return onStrand(m_strand, searchOnStrand(std::move(query)));
}

Task<std::vector<SportEvent>> JolpicaProvider::fetchUpcomingOnStrand(std::vector<Follow> follows) {
    // Tested before anything else, so follows that do not cover F1 cost no request.
    if (!Follow::covers(Sport::f1, follows))
        co_return std::vector<SportEvent>{};
    const Instant now = m_now();

    Task<std::vector<Jolpica::Race>> pendingRaces = races(now);
    const std::vector<Jolpica::Race> calendar = co_await std::move(pendingRaces);
    std::vector<SportEvent> events = JolpicaMapper::upcoming(calendar, now);
    if (!JolpicaMapper::wantsResult(calendar, now))
        co_return events;

    // Results are read again on every fetch while they are wanted: they are
    // corrected for hours after the flag.
    Task<std::string> pendingBody = get(std::string(lastResultsPath));
    const std::string body = co_await std::move(pendingBody);
    // An absent result leaves the scheduled events as they are; a present one goes after them.
    if (auto result = JolpicaMapper::result(body, now))
        events.push_back(std::move(*result));
    co_return events;
}

Task<std::vector<Standings>> JolpicaProvider::fetchStandingsOnStrand(std::vector<Follow> follows) {
    if (!Follow::covers(Sport::f1, follows))
        co_return std::vector<Standings>{};
    const Instant now = m_now();

    Task<std::vector<Jolpica::Race>> pendingRaces = races(now);
    const std::vector<Jolpica::Race> calendar = co_await std::move(pendingRaces);
    const std::optional<Standings::NextEvent> next = JolpicaMapper::nextEvent(calendar, now);

    // The drivers' answer is awaited and mapped before the constructors' table is asked for, so
    // the two requests do not overlap.
    Task<std::string> pendingDrivers = get(std::string(driverStandingsPath));
    const std::string driversBody = co_await std::move(pendingDrivers);
    std::optional<Standings> drivers =
        JolpicaMapper::standings(JolpicaMapper::Table::drivers, driversBody, next, now);

    // The next race goes under the drivers' table only, so it is shown once.
    Task<std::string> pendingConstructors = get(std::string(constructorStandingsPath));
    const std::string constructorsBody = co_await std::move(pendingConstructors);
    std::optional<Standings> constructors =
        JolpicaMapper::standings(JolpicaMapper::Table::constructors, constructorsBody, std::nullopt, now);

    std::vector<Standings> tables;
    // Each table is added on its own, so one without usable rows does not hold back the other.
    if (drivers)
        tables.push_back(std::move(*drivers));
    if (constructors)
        tables.push_back(std::move(*constructors));
    co_return tables;
}

Task<std::vector<EntityResult>> JolpicaProvider::searchOnStrand(std::string query) {
    const Instant now = m_now();
    // The whole grid is fetched whatever the query says, so different searches within gridLifetime
    // share one request.
    if (!m_grid || !isFresh(m_grid->fetchedAt, now, gridLifetime)) {
        Task<std::string> pendingBody = get(std::string(driverStandingsPath));
        const std::string body = co_await std::move(pendingBody);
        // Stamped with the time taken before the request, so the wait for the answer counts
        // towards the grid's age.
        m_grid = Cached<std::vector<EntityResult>>{JolpicaMapper::entities(body), now};
    }
    const std::string_view trimmed = trimmedBlanks(query);
    // A blank query returns the whole grid, teams first.
    if (trimmed.empty())
        co_return m_grid->value;
    co_return FollowCatalog::search(trimmed, m_grid->value);
}

Task<std::string> JolpicaProvider::get(std::string path) {
    const auto url = Url::joined(m_apiBase, std::string(pathPrefix) + path);
    if (!url)
        throw SourceError::malformed("bad URL " + path);
    Task<std::string> pendingBody = m_http.get(*url);
    co_return co_await std::move(pendingBody);
}

Task<std::vector<Jolpica::Race>> JolpicaProvider::races(Instant at) {
    if (m_calendar && isFresh(m_calendar->fetchedAt, at, calendarLifetime))
        co_return m_calendar->value;
    Task<std::string> pendingBody = get(std::string(calendarPath));
    const std::string body = co_await std::move(pendingBody);
    std::vector<Jolpica::Race> fetched = JolpicaMapper::races(body);
    // The cache takes a copy, because `fetched` itself is returned to the caller.
    m_calendar = Cached<std::vector<Jolpica::Race>>{fetched, at};
    co_return fetched;
}

// An age equal to the lifetime is already stale: with a lifetime of 3600, a copy 3599 seconds old
// is used and one 3600 seconds old is fetched again.
bool JolpicaProvider::isFresh(Instant fetchedAt, Instant now, double lifetime) {
    // A fetch time ahead of now (the clock was set back) still counts as fresh.
    return now.since(fetchedAt) < lifetime;
}

} // namespace corvane
