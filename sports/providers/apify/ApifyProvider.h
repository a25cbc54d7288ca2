#pragma once

#include "engine/async/Async.h"
#include "engine/base/Instant.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/HTTPTransport.h"
#include "sports/model/Follow.h"
#include "sports/providers/ScoreProvider.h"
#include "sports/providers/apify/ApifyJson.h"
#include "sports/providers/apify/ScoresFeedStatus.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Cricket, tennis and football from the scores snapshot: one JSON document, read
// from the first of its addresses that answers with a readable one. It needs no
// account.
//
// The provider is an actor: every operation runs on its own strand, one at a time
// between suspensions. A snapshot is reused, and a failed download replayed, for
// minimumGap seconds from the start of the call that fetched it, so the live,
// coming and table fetches of one pass cost one download. Overlapping calls share
// the one download in flight; it runs on the shared pool, outside the provider,
// is never cancelled by a caller that stops waiting, and its result is dropped
// when the provider is gone first. A clock set back never makes a snapshot or a
// failure last longer: an age below zero counts as expired.
//
// Every fetch keeps what the follows let through (Follow::includes); follows that
// want none of cricket, tennis and football return nothing without a request.
// Fetches fail with the HTTP client's SourceError, or SourceError::malformed for
// a document that does not read; when every address fails, with the last one's.
class ApifyProvider final : public ScoreProvider {
public:
    // How long a snapshot is reused and a failure replayed, in seconds.
    static constexpr double minimumGap = 120;
    // Where the snapshot lies on the maker's own host, and under the key-value store.
    static constexpr std::string_view hostPath = "/scores/latest.json";
    static constexpr std::string_view storeRecordsPath = "/records/LATEST";

    // The snapshot's addresses in the order they are tried: the maker's host (left
    // out while its base is empty), then the key-value store's record of `storeID`.
    // A base that makes no URL is left out.
    static std::vector<Url> snapshotURLs(std::string_view hostBase, std::string_view storeBase,
                                         std::string_view storeID);
    // The same from the build settings; built once.
    static const std::vector<Url>& snapshotURLs();

    // `now` must be safe to call from any thread. Throws std::invalid_argument when
    // the transport or the clock is missing.
    ApifyProvider(std::shared_ptr<HTTPTransport> transport, NowFunction now,
                  std::vector<Url> addresses = snapshotURLs());
    ~ApifyProvider() override;

    // ProviderIdentity::apify().
    const ProviderIdentity& identity() const override;
    // apifyPollPolicy().
    PollPolicy pollPolicy() const override;

    const std::vector<Url>& addresses() const { return m_addresses; }

    // The followed events that are under way, interrupted, finished or abandoned.
    Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) override;
    // The followed events that are scheduled.
    Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) override;
    // The followed tables.
    Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) override;
    // Always empty: the snapshot offers nothing to search.
    Task<std::vector<EntityResult>> searchEntities(std::string query) override;

    // The feeds' health in the latest snapshot, for the sports the last follows
    // seen by a fetch want (all three at first); absent until a snapshot has
    // downloaded. The snapshot's age is left to ScoresFeedStatus::lines. Never fails.
    Task<std::optional<ScoresFeedStatus>> status();

private:
    using SnapshotPtr = std::shared_ptr<const Apify::Snapshot>;
    struct State;

    // Everything below runs on m_strand.
    Task<std::vector<SportEvent>> liveOnStrand(std::vector<Follow> follows);
    Task<std::vector<SportEvent>> upcomingOnStrand(std::vector<Follow> follows);
    Task<std::vector<Standings>> standingsOnStrand(std::vector<Follow> follows);
    Task<std::optional<ScoresFeedStatus>> statusOnStrand();

    // Records which of the provider's sports the follows want; whether any.
    bool wants(const std::vector<Follow>& follows);
    // The followed events of the current snapshot, stale marks as of now.
    Task<std::vector<SportEvent>> events(std::vector<Follow> follows);
    // A fresh enough snapshot, the download in flight, a replayed failure, or a
    // new download.
    Task<SnapshotPtr> current();

    HTTPClient m_http;
    NowFunction m_now;
    std::vector<Url> m_addresses;
    Executor m_strand;
    // Touched only on m_strand. Shared so that a download ending after the
    // provider is gone finds nothing to write into.
    std::shared_ptr<State> m_state;
};

} // namespace corvane
