/*
 * Makes up market quotes from a JSON list of instruments: a price depends on nothing but the
 * instrument's entry and the seconds since the start time, so the same moment gives the same price
 * again. A fetch hops to the provider's strand, reads the list if it isn't held yet, then computes
 * a quote for each wanted entry. The loaded list is the state fetches share, and the strand keeps
 * two of them from filling it at once.
 */
#include "markets/DemoQuoteProvider.h"

#include "engine/base/Resources.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace corvane {

namespace {

// The sum of the Unicode scalar values of a UTF-8 text; an ill-formed sequence
// counts as U+FFFD, the character a text reader puts in its place.
uint64_t scalarSum(std::string_view text) {
    uint64_t sum = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // U8_NEXT indexes with int32_t, so bytes past INT32_MAX are left out of the sum.
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, i, length, scalar);
        sum += scalar < 0 ? 0xFFFD : static_cast<uint64_t>(scalar);
    }
    return sum;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    // An empty file passes: inserting nothing sets the fail bit on bytes, not on in, so the caller
    // gets an empty string.
    if (!in || in.bad())
        throw std::runtime_error("couldn't read " + path.filename().string());
    return bytes.str();
}

} // namespace

DemoQuoteProvider::Instrument DemoQuoteProvider::Instrument::fromJson(const JsonValue& value) {
    return Instrument{
        .symbol = value.get<std::string>("symbol"),
        .name = value.get<std::string>("name"),
        .previousClose = value.get<double>("previousClose"),
        .swing = value.get<double>("swing"),
        .decimals = value.get<int64_t>("decimals"),
    };
}

// Writes the keys fromJson reads; a renamed or added field must change in both.
Json DemoQuoteProvider::Instrument::toJson() const {
    Json object = Json::object();
    object["symbol"] = symbol;
    object["name"] = name;
    object["previousClose"] = previousClose;
    object["swing"] = swing;
    object["decimals"] = decimals;
    return object;
}

DemoQuoteProvider::DemoQuoteProvider(Instant startedAt, PollPolicy pollPolicy, NowFunction now,
                                     std::optional<std::filesystem::path> resource)
    : m_startedAt(startedAt)
    , m_pollPolicy(std::move(pollPolicy))
    , m_now(std::move(now))
    , m_resource(std::move(resource))
    , m_strand(makeStrand()) {
    // Tests the member, as the parameter has already been moved from.
    if (!m_now)
        throw std::invalid_argument("DemoQuoteProvider needs a clock");
}

const std::vector<DemoQuoteProvider::Instrument>& DemoQuoteProvider::instruments() {
    if (!m_instruments) {
        const auto path = m_resource ? std::optional(*m_resource) : Resources::locate(resourceName);
        std::error_code error;
        if (!path || !std::filesystem::is_regular_file(*path, error))
            throw LoadError(LoadError::Kind::missingScript);
        // Assigned only once reading and decoding succeed, so after a throw the next call tries
        // again.
        m_instruments = decodeJson<std::vector<Instrument>>(readFile(*path));
    }
    return *m_instruments;
}

Task<std::vector<Quote>> DemoQuoteProvider::fetchQuotes(std::vector<std::string> symbols) {
    return onStrand(m_strand, fetchOnStrand(std::move(symbols)));
}

// An empty symbols list means every instrument; a symbol not in the list simply yields no quote.
Task<std::vector<Quote>> DemoQuoteProvider::fetchOnStrand(std::vector<std::string> symbols) {
    const auto& all = instruments();
    // Read once, so all quotes of a fetch share one moment.
    const Instant now = m_now();
    const double elapsed = now.since(m_startedAt);
    const auto count = static_cast<int64_t>(all.size());

    std::vector<Quote> quotes;
    for (const auto& instrument : all) {
        if (!symbols.empty() && std::find(symbols.begin(), symbols.end(), instrument.symbol) == symbols.end())
            continue;
        quotes.emplace_back(Quote::Fields{
            .id = sourceID.rawValue + ":" + instrument.symbol,
            .symbol = instrument.symbol,
            .name = instrument.name,
            .price = price(instrument, elapsed),
            .previousClose = instrument.previousClose,
            .state = MarketState::open,
            .decimals = instrument.decimals,
            .updatedAt = now,
            .source = sourceID,
            .opensAt = std::nullopt,
            .priority = count - static_cast<int64_t>(quotes.size()),
        });
    }
    co_return quotes;
}

double DemoQuoteProvider::price(const Instrument& instrument, double elapsed) {
    // Letter order doesn't count: "AB" and "BA" both sum to 131, a phase of 131 degrees.
    const double phase = static_cast<double>(scalarSum(instrument.symbol) % 360) * std::numbers::pi / 180;
    // The weights add up to 1, so mix stays within -1 to 1 and the price within swing percent of
    // previousClose. The waves repeat after about 258, 82 and 31 seconds.
    const double mix = 0.6 * std::sin(elapsed / 41 + phase) + 0.3 * std::sin(elapsed / 13 + 2 * phase) +
                       0.1 * std::sin(elapsed / 5 + 3 * phase);
    const double scale = std::pow(10.0, static_cast<double>(instrument.decimals));
    // With previousClose 123.45, swing 2, decimals 2 and mix 0.5, 12345 * 1.01 = 12468.45 rounds
    // to 12468, giving 124.68.
    return std::round(scale * instrument.previousClose * (1 + instrument.swing / 100 * mix)) / scale;
}

} // namespace corvane
