#pragma once

#include "engine/async/Async.h"
#include "engine/async/SystemClock.h"
#include "engine/async/TickerClock.h"
#include "engine/base/Instant.h"
#include "engine/http/HTTPTransport.h"
#include "sports/providers/ScoreProvider.h"
#include "sports/providers/openf1/OpenF1Client.h"
#include "sports/providers/openf1/OpenF1Credentials.h"
#include "sports/providers/openf1/OpenF1Json.h"
#include "sports/providers/openf1/OpenF1Mapper.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// Formula 1 sessions from the public live-timing API: the coming and running
// sessions of the race weekend, the live running order of a running session
// when the user has given an account, and each session's classification once
// the API has it.
//
// Without an account the API refuses anonymous requests about a running session;
// the session then shows as under way and its result comes once published. With
// an account every request carries the bearer token (the session list and the
// meeting names too), each running session is followed live, and its finished
// event replaces the live one as soon as the classification is complete. When
// the sign-in fails (a wrong password, the token service down), the fetch signs
// in no more than once: its other requests go out anonymously, as without an
// account, and only a live follow fails with the sign-in's error.
//
// An actor: its operations run on its own strand, one at a time between
// suspensions, and each fetch reads the clock once and awaits its requests one
// after another. Overlapping fetches may make the same request; the later answer
// wins. Everything is kept in memory for the provider's life: the session list
// for scheduleLifetime, the meeting names for namesLifetime, the drivers' codes,
// the stored results of active sessions, the timing of the one session followed
// live, and the request layer's token, lock and spacing.
//
// Fetches fail with SourceError as the request layer throws it, or with
// CancellationError; the first failing request of a live fetch ends it and drops
// its events, keeping whatever state it had changed. A session list that cannot
// be had falls back on the one held, and meeting names never fail a fetch.
class OpenF1Provider final : public ScoreProvider {
public:
    // The account the user entered, or none. Called once per fetch on the
    // provider's strand; may suspend.
    using Credentials = std::function<Task<std::optional<OpenF1Credentials>>()>;

    // The spacing between data requests the application asks for, in seconds.
    static constexpr double applicationSpacing = 0.4;

    // How long a session list and meeting names are reused, in seconds.
    static constexpr double scheduleLifetime = 21600;
    static constexpr double namesLifetime = 86400;
    // A session is active from its start until its end plus activeSpan; its
    // results and records are dropped afterwards.
    static constexpr double activeSpan = 28800;
    // With an account a session is followed live until its end plus liveFollowSpan.
    static constexpr double liveFollowSpan = 10800;
    // Anonymous result checks: from the start plus this, at most this often.
    static constexpr double anonymousResultDelay = 1800;
    static constexpr double anonymousResultInterval = 300;
    // Result checks of a session followed live: from the start plus this, at most this often.
    static constexpr double accountResultDelay = 1200;
    static constexpr double accountResultInterval = 120;
    // A session whose anonymous result check was refused counts as running for this long.
    static constexpr double refusedStillLiveSpan = 720;

    // `spacing` is the least time in seconds between two data requests, on
    // `monotonic` (the boot-time clock when null); `now` and `credentials` must be
    // callable from any thread; `apiBase` is the service's scheme, host and
    // optional port. Sends nothing. Throws std::invalid_argument without a
    // transport, a clock or a credentials function.
    OpenF1Provider(std::shared_ptr<HTTPTransport> transport, double spacing, NowFunction now = systemNow(),
                   Credentials credentials = noCredentials(), std::string apiBase = defaultAPIBase(),
                   std::shared_ptr<TickerClock> monotonic = nullptr);

    // No account; the base address the build was configured with.
    static Credentials noCredentials();
    static std::string defaultAPIBase();

    // ProviderIdentity::openF1().
    const ProviderIdentity& identity() const override;
    // The most requests a fetch of `kind` is counted as: live 4, upcoming 2, reference 0.
    int64_t requests(FetchKind kind) const override;

    // The coming session, its meeting's race, and the sessions under way (those
    // followed live or refused a short while ago stay listed up to 3 hours after
    // their end), as scheduled events; sessions with a stored result are left
    // out. Empty, with nothing sent, when `follows` is not empty and holds no F1
    // follow.
    Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) override;
    // For each session that has started and ended less than 8 hours ago, in
    // start order: its stored finished event;
    // else, with an account and within 3 hours of its end, its live event (or
    // its finished event once the classification is complete); else its finished
    // event once a result check finds it, checks starting 30 minutes after the
    // start and coming at most every 5 minutes. Empty, with nothing sent, when
    // `follows` is not empty and holds no F1 follow.
    Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) override;
    // Nothing: no tables here. Sends nothing.
    Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) override;
    // Nothing: no search here. Sends nothing.
    Task<std::vector<EntityResult>> searchEntities(std::string query) override;

private:
    template <class T>
    struct Cached {
        T value;
        Instant fetchedAt;
    };

    // One fetch's account and how its sign-in went: tried when a request first
    // needs a token, and not again in that fetch once it has failed.
    struct SignIn {
        std::optional<OpenF1Credentials> account;
        std::exception_ptr failure;
    };

    // Everything below runs on m_strand.
    Task<std::vector<SportEvent>> upcomingOnStrand(std::vector<Follow> follows);
    Task<std::vector<SportEvent>> liveOnStrand(std::vector<Follow> follows);

    // The usable sessions of `schedule` that have started and ended less than
    // activeSpan before `at`, by start; forgets the results, checks and refusals
    // of every other session.
    std::vector<OpenF1::Session> activeSessions(const std::vector<OpenF1::Session>& schedule, Instant at);
    // What one active session contributes to a live fetch: its stored result,
    // the live follow with an account, or a result check when one is due.
    Task<std::optional<SportEvent>> liveEvent(OpenF1::Session session, SignIn& signIn,
                                              OpenF1Mapper::MeetingNames names, Instant at);
    // A bearer token for the fetch's account: none without an account, or when
    // the sign-in fails (noted in `signIn`, so the fetch does not try again).
    // Throws only CancellationError.
    Task<std::optional<std::string>> tokenFor(SignIn& signIn, Instant at);
    // The held session list while fresh, else a new one; the held one, whatever
    // its age, when that fails; the failure when none was ever had.
    Task<std::vector<OpenF1::Session>> sessions(Instant at, SignIn& signIn);
    // The held meeting names while fresh, else new ones; the held ones (or none)
    // when that fails. Never fails, but for a cancellation.
    Task<OpenF1Mapper::MeetingNames> meetingNames(Instant at, SignIn& signIn);
    // Asks for the session's classification; its finished event when there is one.
    Task<std::optional<SportEvent>> result(OpenF1::Session session, OpenF1Mapper::MeetingNames names,
                                           std::optional<std::string> token, Instant at);
    // Follows a session live with the fetch's account; its live or finished
    // event. Throws the sign-in's error when the account cannot sign in.
    Task<std::optional<SportEvent>> followLive(OpenF1::Session session, SignIn& signIn,
                                               OpenF1Mapper::MeetingNames names, Instant at);
    // Asks for the session's drivers once when one of `numbers` has no code;
    // whatever fails is dropped.
    Task<void> topUpDrivers(int64_t sessionKey, std::vector<int64_t> numbers,
                            std::optional<std::string> token, Instant at);
    bool lacksCode(const std::vector<int64_t>& numbers) const;

    NowFunction m_now;
    Credentials m_credentials;
    Executor m_strand;
    // The rest is touched only on m_strand.
    OpenF1Client m_client;
    std::optional<Cached<std::vector<OpenF1::Session>>> m_schedule;
    std::optional<Cached<OpenF1Mapper::MeetingNames>> m_names;
    OpenF1Mapper::DriverCodes m_drivers;
    std::map<int64_t, SportEvent> m_results;
    std::map<int64_t, Instant> m_lastResultCheck;
    std::map<int64_t, Instant> m_refused;
    std::optional<OpenF1Mapper::Timing> m_timing;
};

} // namespace corvane
