#pragma once

#include "engine/async/Async.h"
#include "engine/async/SystemClock.h"
#include "engine/base/Instant.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/HTTPTransport.h"
#include "sports/providers/ScoreProvider.h"
#include "sports/providers/jolpica/JolpicaJson.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The F1 season from the public Ergast-compatible F1 API, which needs no account:
// the coming sessions of the current race weekend, the result of a race run in the
// last hours, the drivers' and constructors' tables, and the drivers and teams the
// follow search offers. It has no live data.
//
// An actor: the four operations run on the provider's strand, one at a time
// between suspensions; overlapping calls may both download the same document.
// The season calendar is kept for calendarLifetime and the search grid for
// gridLifetime, in memory only; a failed download keeps what was there and an
// expired copy is never used. Every error of the HTTP client and of the mapping
// (SourceError, CancellationError) passes out of the operation unchanged, and one
// failing download fails the whole operation.
class JolpicaProvider final : public ScoreProvider {
public:
    // The API's documents under the base address.
    static constexpr std::string_view pathPrefix = "/ergast/f1/";
    static constexpr std::string_view calendarPath = "current/races/?limit=100";
    static constexpr std::string_view lastResultsPath = "current/last/results/";
    static constexpr std::string_view driverStandingsPath = "current/driverstandings/";
    static constexpr std::string_view constructorStandingsPath = "current/constructorstandings/";

    // How long a downloaded calendar and search grid are used, in seconds.
    static constexpr double calendarLifetime = 21600;
    static constexpr double gridLifetime = 21600;

    // `apiBase` is the service's scheme, host and optional port ("https://api.example.org");
    // the documents are read under it at pathPrefix. `now` must be callable from any
    // thread. Sends nothing. Throws std::invalid_argument without a transport or clock.
    explicit JolpicaProvider(std::shared_ptr<HTTPTransport> transport, NowFunction now = systemNow(),
                             std::string apiBase = defaultAPIBase());

    // The base address the build was configured with.
    static std::string defaultAPIBase();

    // ProviderIdentity::jolpica().
    const ProviderIdentity& identity() const override;
    // jolpicaPollPolicy().
    PollPolicy pollPolicy() const override;
    // The most requests a fetch of `kind` sends: live 0, upcoming 2 (calendar and
    // result), reference 3 (calendar and two tables).
    int64_t requests(FetchKind kind) const override;

    // Nothing: the service has no live timing. Sends nothing.
    Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) override;
    // The current round's next session and its race, then the last race's result
    // while a race started within the last 10 hours. Empty, with nothing sent,
    // when `follows` is not empty and holds no F1 follow.
    Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) override;
    // The drivers' table with the next race under it, then the constructors'
    // table; a table with no readable row is left out. Empty, with nothing sent,
    // when `follows` is not empty and holds no F1 follow.
    Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) override;
    // The season's teams and drivers matching `query` (trimmed of spaces and
    // tabs) as the follow catalogue ranks them; all of them, teams first, for a
    // blank query.
    Task<std::vector<EntityResult>> searchEntities(std::string query) override;

private:
    template <class T>
    struct Cached {
        T value;
        Instant fetchedAt;
    };

    // Each runs on m_strand.
    Task<std::vector<SportEvent>> fetchUpcomingOnStrand(std::vector<Follow> follows);
    Task<std::vector<Standings>> fetchStandingsOnStrand(std::vector<Follow> follows);
    Task<std::vector<EntityResult>> searchOnStrand(std::string query);
    Task<std::string> get(std::string path);
    Task<std::vector<Jolpica::Race>> races(Instant at);

    static bool isFresh(Instant fetchedAt, Instant now, double lifetime);

    HTTPClient m_http;
    NowFunction m_now;
    std::string m_apiBase;
    Executor m_strand;
    std::optional<Cached<std::vector<Jolpica::Race>>> m_calendar; // on m_strand only
    std::optional<Cached<std::vector<EntityResult>>> m_grid;      // on m_strand only
};

} // namespace corvane
