// The market-data service's answers through the provider: the input answers both
// the price request and the exchange-status request (a document may hold both
// "data" shapes), and the quotes made from it are shown.

#include "engine/async/Async.h"
#include "engine/http/HTTPTransport.h"
#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "markets/upstox/UpstoxJson.h"
#include "markets/upstox/UpstoxProvider.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {
namespace {

// Answers every request with 200 and the same body.
class AnswerTransport final : public HTTPTransport {
public:
    explicit AnswerTransport(std::string body)
        : m_body(std::move(body)) {}

    Task<HTTPResponse> send(HTTPRequest) override { co_return HTTPResponse{.status = 200, .body = m_body}; }

private:
    std::string m_body;
};

Task<std::optional<std::string>> token() {
    co_return "token";
}

std::vector<UpstoxInstrument> watchlist() {
    std::vector<UpstoxInstrument> list = UpstoxWatchlist::standard();
    // The instrument of the recorded answer.
    list.insert(list.begin(), UpstoxInstrument{"NHPC", "NHPC", "NSE_EQ|INE848E01016", 2});
    list.resize(std::min(list.size(), UpstoxWatchlist::limit));
    return list;
}

} // namespace
} // namespace corvane

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    // A Monday morning in Mumbai, with the exchange open.
    static const Instant now = *Instant::fromISO8601("2024-01-22T10:00:00+05:30");
    static const std::vector<UpstoxInstrument> instruments = watchlist();
    std::string body(reinterpret_cast<const char*>(data), size);

    try {
        (void)Upstox::state(HTTPClient::decode<Upstox::Status>(body).data.status);
    } catch (const SourceError&) {
    }

    auto provider = std::make_shared<UpstoxProvider>(
        std::make_shared<AnswerTransport>(std::move(body)), MarketCalendar::india(), [] { return now; },
        instruments, [] { return token(); });
    std::vector<Quote> quotes;
    try {
        quotes = asio::co_spawn(sharedPool(), provider->fetchQuotes({}), asio::use_future).get();
    } catch (const SourceError&) {
        return 0;
    }
    std::vector<LiveItemPtr> items;
    for (auto& quote : quotes)
        items.push_back(std::make_shared<const Quote>(std::move(quote)));
    fuzzing::display(items, now);
    return 0;
}
