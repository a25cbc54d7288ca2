#pragma once

#include "engine/async/Async.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "markets/QuoteProvider.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {

// Prices for demo mode, made up with no network: each instrument of the
// resource Demo/quotes.json follows its own smooth curve around its previous
// close, starting from `startedAt`. The markets are always open.
//
// fetchQuotes runs on the provider's own strand, one call at a time; the
// resource is read by the first fetch that succeeds and kept for the
// provider's life.
class DemoQuoteProvider : public QuoteProvider {
public:
    static inline const SourceID sourceID{"demo-markets"};
    static constexpr std::string_view resourceName = "Demo/quotes.json";

    // One object of the resource's array; every key is required.
    struct Instrument {
        std::string symbol; // also what requested symbols match, exactly
        std::string name;
        double previousClose = 0; // the centre of the curve
        double swing = 0;         // the largest deviation from the previous close, in percent
        int64_t decimals = 2;

        bool operator==(const Instrument&) const = default;

        static Instrument fromJson(const JsonValue& value);
        Json toJson() const;
    };

    // Thrown by every fetch while the resource cannot be found.
    class LoadError : public std::runtime_error {
    public:
        enum class Kind { missingScript };

        explicit LoadError(Kind kind)
            : std::runtime_error("missingScript")
            , m_kind(kind) {}
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    // `resource` replaces the located Demo/quotes.json (tests and tools);
    // nothing is read until the first fetch.
    DemoQuoteProvider(Instant startedAt, PollPolicy pollPolicy, NowFunction now,
                      std::optional<std::filesystem::path> resource = std::nullopt);

    SourceID id() const override { return sourceID; }
    RateLimit rateLimit() const override { return RateLimit::unlimited(); }
    std::optional<Attribution> attribution() const override { return std::nullopt; }
    PollPolicy pollPolicy() const override { return m_pollPolicy; }

    // Quotes of the instruments whose symbols are in `symbols` (all when empty),
    // in file order, priced at the time elapsed since `startedAt`. Throws
    // LoadError when the resource is missing, and the read or decode error
    // (std::runtime_error, DecodeError) when it is unreadable; the next fetch
    // tries again.
    Task<std::vector<Quote>> fetchQuotes(std::vector<std::string> symbols) override;

    // The synthetic price `elapsed` seconds after the start: three sine waves
    // with a phase taken from the symbol, at most `swing` percent from the
    // previous close, rounded half away from zero to `decimals` digits.
    static double price(const Instrument& instrument, double elapsed);

private:
    // Both run on m_strand.
    Task<std::vector<Quote>> fetchOnStrand(std::vector<std::string> symbols);
    const std::vector<Instrument>& instruments();

    Instant m_startedAt;
    PollPolicy m_pollPolicy;
    NowFunction m_now;
    std::optional<std::filesystem::path> m_resource;
    Executor m_strand;
    std::optional<std::vector<Instrument>> m_instruments; // touched only on m_strand
};

} // namespace corvane
