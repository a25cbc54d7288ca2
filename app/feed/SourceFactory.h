#pragma once

#include "app/panel/SourceInfo.h"
#include "engine/async/SystemClock.h"
#include "engine/base/Instant.h"
#include "engine/http/HTTPTransport.h"
#include "engine/source/LiveSource.h"
#include "markets/upstox/UpstoxInstrument.h"
#include "sports/model/Follow.h"
#include "sports/providers/apify/ApifyProvider.h"
#include "sports/providers/openf1/OpenF1Credentials.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Turns the user's content choices and secrets into the sources the feed runs:
// live or demo, which sports providers, the market provider, and which source
// stands by for which. Apart from making the provider objects it is a pure
// function of its options; every call makes new providers, except that a given
// scores-snapshot provider is reused so its downloaded snapshot survives a
// reconfiguration.
//
// Live mode, in this order: with sports on, the live-timing source ("openf1")
// and the F1 calendar standing by for it ("jolpica") when the follows cover F1,
// then the scores snapshot ("apify") when they cover cricket, tennis or
// football (an empty follow list covers every sport); with markets on and a
// token that is not empty, the market source ("upstox") over the watch list, or
// the standard one when the list is empty. The live-timing account never
// changes which sources are made; it reaches the provider through its supplier.
// Demo mode: the demo sports ("demo") with sports on and the demo prices
// ("demo-markets") with markets on, whatever the follows and the token.
//
// Main thread (the window calls it); never fails. The suppliers handed to the
// providers run in the providers' own contexts and only return the values given
// here, so a new token or account takes effect through a new make().
class SourceFactory {
public:
    SourceFactory() = delete;

    // The least time between two requests of the live-timing source (s).
    static constexpr double liveTimingSpacing = 0.4;
    // The demo providers' constant poll interval, unless they run at the real
    // cadence (s).
    static constexpr double demoInterval = 2;

    // Makes the transport every network provider of one make() shares; called
    // only when a network provider is made.
    using TransportSupplier = std::function<std::shared_ptr<HTTPTransport>()>;

    // What make() builds from; fields as the settings and secrets give them.
    struct Options {
        bool demo = false;
        bool showSports = true;
        bool showMarkets = true;
        // The follow list prepared for the providers (FollowList::forProviders).
        std::vector<Follow> follows = {};
        // The user's watch list; empty stands for the standard one.
        std::vector<UpstoxInstrument> watchlist = {};
        // A scores-snapshot provider to reuse; none: make a new one when needed.
        std::shared_ptr<ApifyProvider> scores = nullptr;
        // An empty token is no token; one of blanks is a token.
        std::optional<std::string> upstoxToken = std::nullopt;
        std::optional<OpenF1Credentials> openF1Credentials = std::nullopt;
        // The demo providers polled at their own sports and market cadence
        // instead of every demoInterval.
        bool demoAtRealCadence = false;
        // Needed in live mode.
        TransportSupplier transport = {};
        // When the sources are made: the demo providers' start.
        Instant now{};
        // Every provider's clock.
        NowFunction clock = systemNow();
    };

    struct Result {
        // In the order made.
        std::vector<LiveSourcePtr> sources;
        // True for live sources, false in demo mode.
        bool needsNetwork = true;

        // One entry per source, in source order, for the panel and the settings.
        std::vector<SourceInfo> infos() const;
    };

    // "Lumaro/<the program's version> (Linux)", the User-Agent of every request.
    static const std::string& userAgent();
    // The same for a given version; "0" stands in for an empty one.
    static std::string userAgent(std::string_view version);

    // The sources for `options`, as described above; an empty list is a valid
    // answer (the window then shows its own placeholder). Throws
    // std::invalid_argument only when a network provider is due and no transport
    // supplier was given.
    static Result make(const Options& options);

private:
    static Result makeLive(const Options& options);
    static Result makeDemo(const Options& options);
};

} // namespace corvane
