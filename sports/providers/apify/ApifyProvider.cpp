#include "sports/providers/apify/ApifyProvider.h"

#include "BuildSettings.h"
#include "engine/async/Waiter.h"
#include "engine/http/SourceError.h"
#include "sports/providers/apify/ApifyMapper.h"
#include "sports/providers/apify/ApifyPollPolicy.h"

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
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

// Runs an operation on the provider's strand. A caller cancelled before the
// operation gets to wait makes asio refuse its next co_await with
// operation_aborted; callers get CancellationError for either.
template <class T>
Task<T> onActor(Executor strand, Task<T> operation) {
    try {
        Task<T> spawned = onStrand(std::move(strand), std::move(operation));
        co_return co_await std::move(spawned);
    } catch (const std::system_error& error) {
        if (error.code() == asio::error::operation_aborted)
            throw CancellationError();
        throw;
    }
}

} // namespace

// One download and everyone waiting for it. The outcome is set once, from the
// provider's strand; waiters may come and go from any thread meanwhile.
struct ApifyProvider::Download {
    struct Outcome {
        SnapshotPtr snapshot;     // set on success
        std::exception_ptr error; // set on failure
    };

    explicit Download(Instant startedAt)
        : startedAt(startedAt) {}

    // The start of the call that began the download: reuse and replay count from it.
    const Instant startedAt;

    void finish(Outcome outcome) {
        std::vector<std::pair<uint64_t, Waiter>> released;
        {
            std::lock_guard lock(m_mutex);
            m_outcome = std::move(outcome);
            released.swap(m_waiters);
        }
        for (auto& [id, waiter] : released)
            waiter.complete();
    }

    // The snapshot, or the download's error, once it has ended. A cancelled
    // caller stops waiting with CancellationError; the download goes on for the others.
    static Task<SnapshotPtr> result(std::shared_ptr<Download> self) {
        if (auto outcome = self->outcome())
            co_return unwrap(*outcome);

        const uint64_t id = self->m_nextID++;
        auto publish = [self, id](Waiter waiter) {
            Waiter ended;
            {
                std::lock_guard lock(self->m_mutex);
                if (self->m_outcome)
                    ended = std::move(waiter);
                else
                    self->m_waiters.emplace_back(id, std::move(waiter));
            }
            ended.complete();
        };
        auto cancel = [weak = std::weak_ptr<Download>(self), id] {
            if (auto strong = weak.lock())
                strong->cancel(id);
        };
        // Named, not temporaries inside the co_await: g++ 12 can destroy those twice.
        auto suspension = suspendOn(std::move(publish), std::move(cancel));
        const auto [error] = co_await std::move(suspension);
        if (error)
            throw CancellationError();
        co_return unwrap(*self->outcome());
    }

private:
    std::optional<Outcome> outcome() const {
        std::lock_guard lock(m_mutex);
        return m_outcome;
    }

    static SnapshotPtr unwrap(const Outcome& outcome) {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return outcome.snapshot;
    }

    void cancel(uint64_t id) {
        Waiter taken;
        {
            std::lock_guard lock(m_mutex);
            const auto found =
                std::ranges::find_if(m_waiters, [id](const auto& entry) { return entry.first == id; });
            if (found == m_waiters.end())
                return;
            taken = std::move(found->second);
            m_waiters.erase(found);
        }
        taken.complete(asio::error::operation_aborted);
    }

    mutable std::mutex m_mutex;
    std::optional<Outcome> m_outcome;
    std::vector<std::pair<uint64_t, Waiter>> m_waiters;
    std::atomic<uint64_t> m_nextID{1};
};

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
    std::shared_ptr<Download> download; // the one in flight
    std::set<Sport> followed{Sport::cricket, Sport::tennis, Sport::football};

    // Keeps what a finished download brought, timed from the call that began it.
    // A failure leaves the older snapshot, which serves while it is fresh.
    void record(const Download& ended, const Download::Outcome& outcome) {
        if (outcome.snapshot) {
            latest = Latest{outcome.snapshot, ended.startedAt};
            lastFailure.reset();
        } else {
            lastFailure = Failure{outcome.error, ended.startedAt};
        }
        if (download.get() == &ended)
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
    return onActor(m_strand, liveOnStrand(std::move(follows)));
}

Task<std::vector<SportEvent>> ApifyProvider::fetchUpcoming(std::vector<Follow> follows) {
    return onActor(m_strand, upcomingOnStrand(std::move(follows)));
}

Task<std::vector<Standings>> ApifyProvider::fetchStandings(std::vector<Follow> follows) {
    return onActor(m_strand, standingsOnStrand(std::move(follows)));
}

Task<std::vector<EntityResult>> ApifyProvider::searchEntities(std::string query) {
    (void)query;
    co_return std::vector<EntityResult>{};
}

Task<std::optional<ScoresFeedStatus>> ApifyProvider::status() {
    return onActor(m_strand, statusOnStrand());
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

    if (std::shared_ptr<Download> inFlight = state.download) {
        Task<SnapshotPtr> joined = Download::result(std::move(inFlight));
        co_return co_await std::move(joined);
    }

    if (state.lastFailure && isFresh(now.since(state.lastFailure->at)))
        std::rethrow_exception(state.lastFailure->error);

    auto download = std::make_shared<Download>(now);
    state.download = download;
    // The download reports back through the strand: there it records the outcome
    // (while the provider lives) before anyone waiting on it resumes, so whoever
    // resumes finds the provider's state already settled.
    Task<SnapshotPtr> task = downloadSnapshot(m_http, m_addresses);
    asio::co_spawn(sharedPool().get_executor(), std::move(task),
                   [download, weakState = std::weak_ptr<State>(m_state),
                    strand = m_strand](std::exception_ptr error, SnapshotPtr snapshot) {
                       asio::post(strand,
                                  [download, weakState,
                                   outcome = Download::Outcome{std::move(snapshot), std::move(error)}] {
                                      if (const auto owner = weakState.lock())
                                          owner->record(*download, outcome);
                                      download->finish(outcome);
                                  });
                   });

    Task<SnapshotPtr> started = Download::result(std::move(download));
    co_return co_await std::move(started);
}

} // namespace corvane
