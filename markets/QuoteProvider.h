#pragma once

#include "engine/async/Async.h"
#include "engine/base/Identifier.h"
#include "engine/source/Attribution.h"
#include "engine/source/PollPolicy.h"
#include "engine/source/RateLimit.h"
#include "markets/Quote.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The cadence of price sources: open markets follow the refresh mode, pre-open
// is polled every 5 minutes and a closed market every hour.
const PollPolicy& marketsPollPolicy();

// A source of prices. The constant parts (everything but fetchQuotes) are fixed
// when the provider is built and may be read from any thread. fetchQuotes runs
// off the main thread, each provider keeping its own state on its own strand;
// the caller keeps the provider alive until it has finished.
class QuoteProvider {
public:
    virtual ~QuoteProvider() = default;

    virtual SourceID id() const = 0;
    virtual RateLimit rateLimit() const = 0;
    virtual std::optional<Attribution> attribution() const = 0;
    virtual PollPolicy pollPolicy() const { return marketsPollPolicy(); }
    // The network requests one fetch costs, charged to the source's budget.
    virtual int64_t requestsPerFetch() const { return 1; }

    // The quotes of the instruments named by `symbols` (empty: every instrument
    // the provider knows). Throws the provider's error when the prices cannot be
    // had; network providers throw SourceError.
    virtual Task<std::vector<Quote>> fetchQuotes(std::vector<std::string> symbols) = 0;

protected:
    QuoteProvider() = default;
    QuoteProvider(const QuoteProvider&) = default;
    QuoteProvider& operator=(const QuoteProvider&) = default;
};

using QuoteProviderPtr = std::shared_ptr<QuoteProvider>;

} // namespace corvane
