#include "sports/providers/apify/ApifyProvider.h"

#include "BuildSettings.h"
#include "engine/async/SharedFlight.h"
#include "engine/http/SourceError.h"
#include "sports/providers/apify/ApifyMapper.h"
#include "sports/providers/apify/ApifyPollPolicy.h"

#include <asio/bind_executor.hpp>

#include <exception>
#include <utility>

namespace corvane {

namespace {

constexpr std::string_view storesPath = "/v2/key-value-stores/";

// Whether something obtained `age` seconds ago may still stand in for a new
// download. A negative age means the clock was set back: nothing then says how
// old the thing really is.
bool isFresh(double age) {
    return age >= 0 && age < ApifyProvider::minimumGap;
}

// Reads the snapshot from the first address that gives a readable document of
// the right version; otherwise fails with the last address's error. Holds copies
// of what it needs and nothing of the provider.
Task<std::shared_ptr<const Apify::Snapshot>> downloadSnapshot(HTTPClient http, std::vector<Url> addresses) {
    std::exception_ptr lastError = std::make_exception_ptr(SourceError::malformed("no snapshot address"));
    for (const Url& address : addresses) {
        std::string body;
        try {
            Task<std::string> pending = http.get(address);
            body = co_await std::move(pending);
        } catch (...) {
            lastError = std::current_exception();
            continue;
        }
        try {
            co_return std::make_shared<const Apify::Snapshot>(ApifyMapper::snapshot(body));
        } catch (...) {
            lastError = std::current_exception();
        }
    }
    std::rethrow_exception(lastError);
}

} // namespace

struct ApifyProvider::State {
    struct Latest {
        SnapshotPtr snapshot;
        Instant at;
    };
    struct Failure {
        std::exception_ptr error;
        Instant at;
    };

    std::optional<Latest> latest;
    std::optional<Failure> lastFailure;
    std::shared_ptr<SharedFlight<SnapshotPtr>> download; // the one in flight
    std::set<Sport> followed{Sport::cricket, Sport::tennis, Sport::football};

    // Keeps what the download begun at `startedAt` brought, timed from then. A
    // failure leaves the older snapshot, which serves while it is fresh.
    void record(const std::exception_ptr& error, const SnapshotPtr& snapshot, Instant startedAt) {
        if (error) {
            lastFailure = Failure{error, startedAt};
        } else {
            latest = Latest{snapshot, startedAt};
            lastFailure.reset();
        }
        // Only one download is in flight at a time: the one ending is this one.
        download.reset();
    }
};

std::vector<Url> ApifyProvider::snapshotURLs(std::string_view hostBase, std::string_view storeBase,
                                             std::string_view storeID) {
    std::vector<Url> urls;
    auto add = [&urls](std::optional<Url> url) {
        if (url)
            urls.push_back(std::move(*url));
    };
    if (!hostBase.empty())
        add(Url::joined(hostBase, hostPath));
    add(Url::joined(storeBase,
                    std::string(storesPath) + percentEncode(storeID) + std::string(storeRecordsPath)));
    return urls;
}

const std::vector<Url>& ApifyProvider::snapshotURLs() {
    static const std::vector<Url> urls =
        snapshotURLs(build::snapshotHostBase, build::snapshotStoreBase, build::snapshotStoreID);
    return urls;
}

ApifyProvider::ApifyProvider(std::shared_ptr<HTTPTransport> transport, NowFunction now,
                             std::vector<Url> addresses)
    : m_http(std::move(transport), now)
    , m_now(std::move(now))
    , m_addresses(std::move(addresses))
    , m_strand(makeStrand())
    , m_state(std::make_shared<State>()) {}

// A download in flight is left to end on its own; it holds the state weakly.
ApifyProvider::~ApifyProvider() = default;

const ProviderIdentity& ApifyProvider::identity() const {
    return ProviderIdentity::apify();
}
PollPolicy ApifyProvider::pollPolicy() const {
    return apifyPollPolicy();
}

Task<std::vector<SportEvent>> ApifyProvider::fetchLive(std::vector<Follow> follows) {
    return onStrand(m_strand, liveOnStrand(std::move(follows)));
}

Task<std::vector<SportEvent>> ApifyProvider::fetchUpcoming(std::vector<Follow> follows) {
    return onStrand(m_strand, upcomingOnStrand(std::move(follows)));
}

Task<std::vector<Standings>> ApifyProvider::fetchStandings(std::vector<Follow> follows) {
    return onStrand(m_strand, standingsOnStrand(std::move(follows)));
}

Task<std::vector<EntityResult>> ApifyProvider::searchEntities(std::string query) {
    (void)query;
    co_return std::vector<EntityResult>{};
}

Task<std::optional<ScoresFeedStatus>> ApifyProvider::status() {
    return onStrand(m_strand, statusOnStrand());
}

Task<std::vector<SportEvent>> ApifyProvider::liveOnStrand(std::vector<Follow> follows) {
    Task<std::vector<SportEvent>> pending = events(std::move(follows));
    std::vector<SportEvent> all = co_await std::move(pending);
    std::erase_if(all, [](const SportEvent& event) { return event.status.is<EventStatus::Scheduled>(); });
    co_return all;
}

Task<std::vector<SportEvent>> ApifyProvider::upcomingOnStrand(std::vector<Follow> follows) {
    Task<std::vector<SportEvent>> pending = events(std::move(follows));
    std::vector<SportEvent> all = co_await std::move(pending);
    std::erase_if(all, [](const SportEvent& event) { return !event.status.is<EventStatus::Scheduled>(); });
    co_return all;
}

Task<std::vector<Standings>> ApifyProvider::standingsOnStrand(std::vector<Follow> follows) {
    if (!wants(follows))
        co_return std::vector<Standings>{};
    Task<SnapshotPtr> pending = current();
    const SnapshotPtr snapshot = co_await std::move(pending);
    std::vector<Standings> tables = ApifyMapper::standings(*snapshot, m_now());
    std::erase_if(tables, [&follows](const Standings& table) {
        return !Follow::includes(table.sport, table.tags(), follows);
    });
    co_return tables;
}

Task<std::optional<ScoresFeedStatus>> ApifyProvider::statusOnStrand() {
    if (!m_state->latest)
        co_return std::nullopt;
    co_return ApifyMapper::status(*m_state->latest->snapshot, m_state->followed);
}

bool ApifyProvider::wants(const std::vector<Follow>& follows) {
    std::set<Sport> followed;
    for (Sport sport : identity().sports)
        if (Follow::covers(sport, follows))
            followed.insert(sport);
    m_state->followed = std::move(followed);
    return !m_state->followed.empty();
}

Task<std::vector<SportEvent>> ApifyProvider::events(std::vector<Follow> follows) {
    if (!wants(follows))
        co_return std::vector<SportEvent>{};
    Task<SnapshotPtr> pending = current();
    const SnapshotPtr snapshot = co_await std::move(pending);
    // Staleness is judged now, after the download, not when the call began.
    std::vector<SportEvent> all = ApifyMapper::events(*snapshot, m_now());
    std::erase_if(all, [&follows](const SportEvent& event) {
        return !Follow::includes(event.sport, event.tags(), follows);
    });
    co_return all;
}

Task<ApifyProvider::SnapshotPtr> ApifyProvider::current() {
    const Instant now = m_now();
    State& state = *m_state;
    if (state.latest && isFresh(now.since(state.latest->at)))
        co_return state.latest->snapshot;

    if (!state.download) {
        if (state.lastFailure && isFresh(now.since(state.lastFailure->at)))
            std::rethrow_exception(state.lastFailure->error);
        // The download runs on the pool, outside the provider, and reports back
        // through the strand: there it records the outcome (while the provider
        // lives) before anyone waiting on it resumes.
        auto record = [weakState = std::weak_ptr<State>(m_state), now](const std::exception_ptr& error,
                                                                       const SnapshotPtr& snapshot) {
            if (const auto owner = weakState.lock())
                owner->record(error, snapshot, now);
        };
        state.download = SharedFlight<SnapshotPtr>::start(sharedPool().get_executor(),
                                                          downloadSnapshot(m_http, m_addresses),
                                                          asio::bind_executor(m_strand, std::move(record)));
    }
    Task<SnapshotPtr> downloaded = state.download->result();
    co_return co_await std::move(downloaded);
}

} // namespace corvane
