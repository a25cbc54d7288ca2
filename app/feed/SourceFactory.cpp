/*
 * Builds the sources for one set of options: make() picks live or demo, and each branch wraps its
 * providers in a SportsSource or MarketsSource and appends them in a fixed order. Live providers
 * share one transport, requested when the first of them needs it. Secrets are copied into
 * suppliers, so those do not depend on the options outliving the call.
 */
#include "app/feed/SourceFactory.h"

#include "BuildSettings.h"
#include "markets/DemoQuoteProvider.h"
#include "markets/MarketCalendar.h"
#include "markets/MarketsSource.h"
#include "markets/QuoteProvider.h"
#include "markets/upstox/UpstoxProvider.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "sports/demo/DemoProvider.h"
#include "sports/providers/SportsPollPolicy.h"
#include "sports/providers/SportsSource.h"
#include "sports/providers/jolpica/JolpicaProvider.h"
#include "sports/providers/openf1/OpenF1Provider.h"

#include <stdexcept>

namespace corvane {

namespace {

// The suppliers hand back copies made here: a coroutine's parameters live in its
// frame, whatever becomes of the function object that started it.
Task<std::optional<std::string>> supplyToken(std::optional<std::string> token) {
    co_return token;
}

Task<std::optional<OpenF1Credentials>> supplyAccount(std::optional<OpenF1Credentials> account) {
    co_return account;
}

std::shared_ptr<HTTPTransport> transportFor(const SourceFactory::Options& options) {
    // Checked when a transport is first needed, so demo mode, or live mode with no source due,
    // works without a supplier.
    if (!options.transport)
        throw std::invalid_argument("SourceFactory needs a transport for network sources");
    return options.transport();
}

} // namespace

const std::string& SourceFactory::userAgent() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::string text = userAgent(build::version);
    return text;
}

std::string SourceFactory::userAgent(std::string_view version) {
    return "Lumaro/" + std::string(version.empty() ? "0" : version) + " (Linux)";
}

SourceFactory::Result SourceFactory::make(const Options& options) {
    return options.demo ? makeDemo(options) : makeLive(options);
}

SourceFactory::Result SourceFactory::makeLive(const Options& options) {
    // needsNetwork stays true even when no source ends up in the list.
    Result result{.sources = {}, .needsNetwork = true};
    // One transport for every network provider of this configuration, made on demand.
    std::shared_ptr<HTTPTransport> transport;
    // Captures locals by reference, so it must not outlive this call; pass its result to the
    // providers, not the lambda itself.
    const auto shared = [&] {
        if (!transport)
            transport = transportFor(options);
        return transport;
    };

    if (options.showSports) {
        if (Follow::covers(Sport::f1, options.follows)) {
            auto liveTiming = std::make_shared<OpenF1Provider>(
                shared(), liveTimingSpacing, options.clock,
                [account = options.openF1Credentials] { return supplyAccount(account); });
            // Read before the provider is moved into its source on the next step, which leaves
            // liveTiming null. The calendar source needs this id to know whom it stands by for.
            const SourceID liveTimingID = liveTiming->identity().id;
            result.sources.push_back(std::make_shared<SportsSource>(std::move(liveTiming), options.follows));
            result.sources.push_back(std::make_shared<SportsSource>(
                std::make_shared<JolpicaProvider>(shared(), options.clock), options.follows, liveTimingID));
        }
        // One provider serves all three sports, so a single match is enough and the source is
        // added once, even when several are followed.
        if (Follow::covers(Sport::cricket, options.follows) ||
            Follow::covers(Sport::tennis, options.follows) ||
            Follow::covers(Sport::football, options.follows)) {
            // A copy of the shared pointer, because it is moved from below and the options are
            // const. With a provider given, shared() is not called here: following just cricket
            // with markets off then needs no transport at all.
            std::shared_ptr<ApifyProvider> scores = options.scores;
            if (!scores)
                scores = std::make_shared<ApifyProvider>(shared(), options.clock);
            result.sources.push_back(std::make_shared<SportsSource>(std::move(scores), options.follows));
        }
    }

    if (options.showMarkets && options.upstoxToken && !options.upstoxToken->empty()) {
        const std::vector<UpstoxInstrument>& watchlist =
            options.watchlist.empty() ? UpstoxWatchlist::standard() : options.watchlist;
        auto prices =
            std::make_shared<UpstoxProvider>(shared(), MarketCalendar::india(), options.clock, watchlist,
                                             [token = options.upstoxToken] { return supplyToken(token); });
        // The provider carries the watch list itself: no symbols picks all of it.
        result.sources.push_back(std::make_shared<MarketsSource>(std::move(prices)));
    }
    return result;
}

SourceFactory::Result SourceFactory::makeDemo(const Options& options) {
    Result result{.sources = {}, .needsNetwork = false};
    if (options.showSports) {
        // The policy is fixed when the provider is constructed, so a change of demoAtRealCadence
        // takes effect through another make().
        const PollPolicy policy =
            options.demoAtRealCadence ? sportsPollPolicy() : PollPolicy::constant(demoInterval);
        // The follows do not decide whether this source is made, but they are still passed to it.
        result.sources.push_back(std::make_shared<SportsSource>(
            std::make_shared<DemoProvider>(options.now, policy, options.clock), options.follows));
    }
    if (options.showMarkets) {
        const PollPolicy policy =
            options.demoAtRealCadence ? marketsPollPolicy() : PollPolicy::constant(demoInterval);
        result.sources.push_back(std::make_shared<MarketsSource>(
            std::make_shared<DemoQuoteProvider>(options.now, policy, options.clock)));
    }
    return result;
}

std::vector<SourceInfo> SourceFactory::Result::infos() const {
    std::vector<SourceInfo> infos;
    infos.reserve(sources.size());
    // Each pointer is used without a null check. make() adds nothing but freshly made sources; a
    // Result filled in elsewhere must hold no null entries either.
    for (const LiveSourcePtr& source : sources) {
        const SourceID id = source->id();
        // A source without an attribution gets nullopt here, which stays distinct from an
        // attribution whose text is empty.
        const std::optional<Attribution> attribution = source->attribution();
        infos.push_back(SourceInfo{
            .id = id,
            .name = SourceInfo::nameFor(id),
            .attribution = attribution ? std::optional(attribution->text) : std::nullopt,
            .standbyFor = source->standbyFor(),
        });
    }
    return infos;
}

} // namespace corvane
