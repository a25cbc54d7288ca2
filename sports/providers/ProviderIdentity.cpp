#include "sports/providers/ProviderIdentity.h"

#include "sports/items/SportsIdentifiers.h"
#include "sports/providers/SportsPollPolicy.h"

namespace corvane {

namespace {

constexpr ProviderCapabilities liveUpcomingStandings{
    ProviderCapabilities::live, ProviderCapabilities::upcoming, ProviderCapabilities::standings};

} // namespace

const ProviderIdentity& ProviderIdentity::demo() {
    static const ProviderIdentity identity{
        .id = "demo",
        .sports = {Sport::cricket, Sport::tennis, Sport::f1, Sport::football},
        .capabilities = liveUpcomingStandings,
        .rateLimit = RateLimit::unlimited(),
        .attribution = std::nullopt,
    };
    return identity;
}

const ProviderIdentity& ProviderIdentity::apify() {
    static const ProviderIdentity identity{
        .id = "apify",
        .sports = {Sport::cricket, Sport::tennis, Sport::football},
        .capabilities = liveUpcomingStandings,
        .rateLimit = RateLimit::unlimited(),
        .attribution = Attribution{"Scores: BBC Sport, ESPN", std::nullopt},
    };
    return identity;
}

const ProviderIdentity& ProviderIdentity::jolpica() {
    static const ProviderIdentity identity{
        .id = "jolpica",
        .sports = {Sport::f1},
        .capabilities = {ProviderCapabilities::upcoming, ProviderCapabilities::standings,
                         ProviderCapabilities::search},
        .rateLimit = RateLimit{.perSecond = 4, .perHour = 500},
        .attribution = Attribution{"F1 standings and calendar: Jolpica-F1 (CC BY-NC-SA 4.0)",
                                   Url::parse("https://github.com/jolpica/jolpica-f1")},
    };
    return identity;
}

const ProviderIdentity& ProviderIdentity::openF1() {
    static const ProviderIdentity identity{
        .id = "openf1",
        .sports = {Sport::f1},
        .capabilities = {ProviderCapabilities::live, ProviderCapabilities::upcoming},
        .rateLimit = RateLimit{.perSecond = 3, .perMinute = 30},
        .attribution = Attribution{"F1 sessions and results: OpenF1, an unofficial project (CC BY-NC-SA 4.0)",
                                   Url::parse("https://openf1.org")},
    };
    return identity;
}

const PollPolicy& apifyPollPolicy() {
    static const PollPolicy policy = [] {
        PollPolicy p({
            {sourceState::sportLive, CadenceRule::atLeast(120)},
            {sourceState::sportBreak, CadenceRule::atLeast(120)},
            {sourceState::sportFinished, CadenceRule::once()},
        });
        p.startingSoonWindow = 1800;
        p.startingSoon = 300;
        p.scheduledLater = 3600;
        p.idle = 3600;
        p.reference = 21600;
        p.confirmDelay = 120;
        p.latency = 240;
        return p;
    }();
    return policy;
}

const PollPolicy& jolpicaPollPolicy() {
    static const PollPolicy policy = [] {
        PollPolicy p = sportsPollPolicy();
        p.startingSoon = 3600;
        p.scheduledLater = 3600;
        p.reference = 21600;
        return p;
    }();
    return policy;
}

} // namespace corvane
