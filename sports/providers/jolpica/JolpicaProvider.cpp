#include "sports/providers/jolpica/JolpicaProvider.h"

#include "BuildSettings.h"
#include "engine/async/SystemClock.h"
#include "engine/base/Url.h"
#include "engine/http/SourceError.h"
#include "sports/catalog/FollowCatalog.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/jolpica/JolpicaMapper.h"

#include <stdexcept>

namespace corvane {

namespace {

std::string_view trimmedOfBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

JolpicaProvider::JolpicaProvider(std::shared_ptr<HTTPTransport> transport, Clock now, std::string apiBase)
    : m_http(std::move(transport), now)
    , m_now(std::move(now))
    , m_apiBase(std::move(apiBase))
    , m_strand(makeStrand()) {
    // The prefix brings its own slash.
    while (!m_apiBase.empty() && m_apiBase.back() == '/')
        m_apiBase.pop_back();
}

JolpicaProvider::Clock JolpicaProvider::systemNow() {
    return [] {
        return SystemClock().now();
    };
}

std::string JolpicaProvider::defaultAPIBase() {
    return build::f1APIBase;
}

SourceID JolpicaProvider::id() const {
    return ProviderIdentity::jolpica().id;
}

std::set<Sport> JolpicaProvider::sports() const {
    return ProviderIdentity::jolpica().sports;
}

ProviderCapabilities JolpicaProvider::capabilities() const {
    return ProviderIdentity::jolpica().capabilities;
}

RateLimit JolpicaProvider::rateLimit() const {
    return ProviderIdentity::jolpica().rateLimit;
}

std::optional<Attribution> JolpicaProvider::attribution() const {
    return ProviderIdentity::jolpica().attribution;
}

PollPolicy JolpicaProvider::pollPolicy() const {
    return jolpicaPollPolicy();
}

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
    if (drivers)
        tables.push_back(std::move(*drivers));
    if (constructors)
        tables.push_back(std::move(*constructors));
    co_return tables;
}

Task<std::vector<EntityResult>> JolpicaProvider::searchOnStrand(std::string query) {
    const Instant now = m_now();
    if (!m_grid || !isFresh(m_grid->fetchedAt, now, gridLifetime)) {
        Task<std::string> pendingBody = get(std::string(driverStandingsPath));
        const std::string body = co_await std::move(pendingBody);
        m_grid = Cached<std::vector<EntityResult>>{JolpicaMapper::entities(body), now};
    }
    const std::string_view trimmed = trimmedOfBlanks(query);
    if (trimmed.empty())
        co_return m_grid->value;
    co_return FollowCatalog::search(trimmed, m_grid->value);
}

Task<std::string> JolpicaProvider::get(std::string path) {
    const auto url = Url::parse(m_apiBase + std::string(pathPrefix) + path);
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
    m_calendar = Cached<std::vector<Jolpica::Race>>{fetched, at};
    co_return fetched;
}

bool JolpicaProvider::isFresh(Instant fetchedAt, Instant now, double lifetime) {
    // A fetch time ahead of now (the clock was set back) still counts as fresh.
    return now.since(fetchedAt) < lifetime;
}

} // namespace corvane
