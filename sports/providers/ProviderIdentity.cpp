/*
 * Holds one constant identity per provider kind, stating what it serves, how often it may be
 * called and whom to credit. Each accessor builds its value on the first call and returns a
 * reference to that same object afterwards, so callers can compare or keep it without copying.
 */
#include "sports/providers/ProviderIdentity.h"

namespace corvane {

namespace {

// The union of bits 1, 2 and 4, which is 7; contains(search) is false because 7 & 8 is 0.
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
    // Bits 2, 4 and 8 make 14, without live. At 4 calls a second the hourly 500 would be spent in
    // 125 seconds, so both limits matter.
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
    // At 3 calls a second the 30 for a minute are gone after 10 seconds.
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

} // namespace corvane
