/*
 * Drives the Upstox provider through whole fetches against a scripted transport, a settable clock
 * and a counted token supplier. A fetch picks the instruments, asks for the token, requests the
 * prices and then, unless a recent one is remembered, the market status. A failed price request
 * ends the fetch with a SourceError, whereas a failed status leaves the market state to the
 * trading calendar. The fixture holds the transport, token box and clock that its providers share,
 * so replies must be queued before a fetch. The last tests run the provider behind MarketsSource.
 */
#include "markets/upstox/UpstoxProvider.h"

#include "BuildSettings.h"
#include "engine/base/Calendar.h"
#include "markets/MarketsSource.h"
#include "markets/QuoteFormatter.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace corvane {
namespace {

using testing::ScriptedTransport;
using Reply = ScriptedTransport::Reply;

// Made up and distinctive, so that a search through error texts and log records can't match it by
// chance.
constexpr const char* secret = "tok-5ecret-XYZ";

constexpr const char* base = "http://market.test";

// 2024-01-22 is a Monday, the 20th a Saturday.
Instant kolkata(unsigned day, unsigned hour, unsigned minute) {
    // Built once, on the first call, and used for all later ones. Year and month are fixed, so the
    // day alone places a test in the week.
    static const Calendar calendar(Locale::posix(), *TimeZone::named("Asia/Kolkata"));
    return calendar.date(2024, 1, day, hour, minute);
}

// The stored token as the feed hands it over; counts how often it was asked for.
struct TokenBox {
    std::optional<std::string> token = secret;
    std::atomic<int> calls{0};
};

// The box is taken by value, so the coroutine frame holds its own share of it and the token stays
// readable even if the caller's pointer goes away before the task runs.
Task<std::optional<std::string>> supply(std::shared_ptr<TokenBox> box) {
    // Counted when the task's body runs, so the number tells how often a token was really fetched.
    ++box->calls;
    co_return box->token;
}

UpstoxInstrument standard(const std::string& symbol) {
    // The at() call throws for a symbol that isn't in the list, which stops a mistyped test at
    // once instead of giving it an empty instrument.
    return UpstoxWatchlist::instruments({symbol}, UpstoxWatchlist::standard()).at(0);
}

std::string entry(const std::string& token, double price, std::optional<double> cp = std::nullopt) {
    Json object = Json::object();
    object["last_price"] = price;
    object["instrument_token"] = token;
    // Without a value the field is left out altogether, as in the older answer; it isn't written
    // as null.
    if (cp)
        object["cp"] = *cp;
    return object.dump();
}

// {"status":"success","data":{"<name>": entry, ...}}, in the given order.
std::string pricesBody(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Put together as text because order and repeated names matter to some tests, and a JSON
    // object type may sort or merge its members. The names are escaped through Json, but the
    // values go in as they are, so a test can pass an entry that is malformed on purpose.
    std::string data;
    for (const auto& [name, value] : entries)
        data += (data.empty() ? "" : ",") + Json(name).dump() + ":" + value;
    return R"({"status":"success","data":{)" + data + "}}";
}

// The status is inserted unescaped, so it must not contain quotes or backslashes.
std::string statusBody(const std::string& status) {
    return R"({"status":"success","data":{"exchange":"NSE","status":")" + status +
           R"(","last_updated":1705549500000}})";
}

class UpstoxProviderTest : public ::testing::Test {
protected:
    // The provider takes the transport the fixture holds at this moment. A test that wants a fresh
    // one has to replace it before this call, or its replies would be queued where the provider
    // never looks.
    std::shared_ptr<UpstoxProvider> makeProvider(std::vector<UpstoxInstrument> watchlist,
                                                 std::string apiBase = base) {
        // The clock callback reads the fixture's clock at each call, so setClock also affects
        // providers that already exist; it captures this, so a provider must not be used after its
        // fixture. The token callback holds its own share of the box, and being a plain function
        // that starts a coroutine, it leaves no captures for the coroutine to depend on.
        return std::make_shared<UpstoxProvider>(
            transport, MarketCalendar::india(), [this] { return Instant(clock.load()); },
            std::move(watchlist), [box = tokens] { return supply(box); }, std::move(apiBase));
    }

    std::vector<Quote> fetch(UpstoxProvider& provider, std::vector<std::string> symbols = {}) {
        // Blocks until the task is done, so a temporary provider in the calling expression
        // outlives its fetch.
        return testing::syncWait(provider.fetchQuotes(std::move(symbols)));
    }

    // The SourceError of a fetch that must fail.
    SourceError failure(UpstoxProvider& provider) {
        try {
            fetch(provider);
        } catch (const SourceError& error) {
            return error;
        }
        // FAIL would return without a value and can't be used in a function that returns one. This
        // records the failure and goes on, and the error returned below is unlike those the tests
        // expect.
        ADD_FAILURE() << "fetched";
        return SourceError::malformed("fetched");
    }

    void setClock(Instant at) { clock = at.secondsSinceReferenceDate(); }

    size_t statusRequests() const {
        size_t count = 0;
        // Adds one for each request whose address contains the status path and zero for the
        // others, so price requests don't count.
        for (const auto& request : transport->requests())
            count += request.url.string().find(UpstoxProvider::statusPath) != std::string::npos;
        return count;
    }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<TokenBox> tokens = std::make_shared<TokenBox>();
    // Starts on Monday at 10:00 in Kolkata and stands still until a test moves it.
    std::atomic<double> clock{kolkata(22, 10, 0).secondsSinceReferenceDate()};
};

TEST_F(UpstoxProviderTest, AsksForThePricesAndTheStatusWithTheToken) {
    const auto provider = makeProvider({standard("NIFTY"), standard("RELIANCE")});
    // Replies are queued by path, so the queueing order says nothing about the order of the
    // requests; that is checked below by index, prices first and then status.
    transport->enqueue(
        "/v3/market-quote/ltp",
        Reply::ok(pricesBody({{"NSE_INDEX:Nifty 50", entry("NSE_INDEX|Nifty 50", 24512.5, 24300)},
                              {"NSE_EQ:RELIANCE", entry("NSE_EQ|INE002A01018", 2931.5, 2895.31)}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));

    const auto quotes = fetch(*provider);

    ASSERT_EQ(transport->requestCount(), 2u);
    const HTTPRequest prices = transport->request(0);
    EXPECT_EQ(prices.method, "GET");
    EXPECT_EQ(prices.url.string(),
              std::string(base) +
                  "/v3/market-quote/ltp?instrument_key=NSE_INDEX%7CNifty%2050,NSE_EQ%7CINE002A01018");
    // The whole header set is compared, so an extra header would fail as well as a missing one.
    // The status request must carry the same set.
    EXPECT_EQ(prices.headers, (HTTPHeaders{{"Authorization", std::string("Bearer ") + secret},
                                           {"Accept", "application/json"}}));
    EXPECT_EQ(prices.timeout, 60);
    const HTTPRequest status = transport->request(1);
    EXPECT_EQ(status.url.string(), std::string(base) + "/v2/market/status/NSE");
    EXPECT_EQ(status.headers, prices.headers);

    ASSERT_EQ(quotes.size(), 2u);
    // Being open, the market has no opening time to announce. The update time is the fixture's
    // clock, and the first of two instruments gets priority 2.
    EXPECT_EQ(quotes[0].fields(), (Quote::Fields{
                                      .id = "upstox:NIFTY",
                                      .symbol = "NIFTY",
                                      .name = "Nifty 50",
                                      .price = 24512.5,
                                      .previousClose = 24300,
                                      .state = MarketState::open,
                                      .decimals = 2,
                                      .updatedAt = kolkata(22, 10, 0),
                                      .source = "upstox",
                                      .opensAt = std::nullopt,
                                      .priority = 2,
                                  }));
    EXPECT_EQ(quotes[1].id(), "upstox:RELIANCE");
    EXPECT_EQ(quotes[1].name(), "Reliance Industries");
    EXPECT_EQ(quotes[1].price(), 2931.5);
    EXPECT_EQ(quotes[1].priority(), 1);
    // One token serves both requests of the fetch; the supplier isn't asked again for the status.
    EXPECT_EQ(tokens->calls, 1);
}

TEST_F(UpstoxProviderTest, AsksForTheStatusOncePerMinute) {
    const auto provider = makeProvider(UpstoxWatchlist::standard());
    // Replies set with always are not used up, so the number of requests is limited by the
    // provider alone.
    transport->always("/v3/market-quote/ltp",
                      Reply::ok(pricesBody({{"x", entry("NSE_EQ|INE154A01025", 431.25)}})));
    transport->always("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    const Instant start = kolkata(22, 10, 0);
    struct Step {
        double at; // seconds after the first fetch
        size_t statusRequests;
    };
    // A status is fresh for less than 60 seconds from when it was obtained. The one from 0 still
    // serves at 59.9 and is replaced at 61; that one serves at 90, when it is 29 seconds old, and
    // at 121 it is exactly 60 and is asked for again.
    const Step steps[] = {{0, 1}, {30, 1}, {59.9, 1}, {61, 2}, {90, 2}, {121, 3}};
    size_t fetches = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        setClock(start + step.at);
        const auto quotes = fetch(*provider);
        ++fetches;
        ASSERT_EQ(quotes.size(), 1u);
        EXPECT_EQ(quotes[0].state(), MarketState::open);
        EXPECT_EQ(statusRequests(), step.statusRequests);
        // Prices are never remembered: each fetch sends one price request, and the remainder are
        // status requests.
        EXPECT_EQ(transport->requestCount(), fetches + step.statusRequests);
    }

    // A clock set back does not make an old status look fresh.
    setClock(start - 3600);
    fetch(*provider);
    EXPECT_EQ(statusRequests(), 4u);
}

TEST_F(UpstoxProviderTest, TheCalendarDecidesWhenTheStatusCannotBeHad) {
    struct Row {
        const char* name;
        Reply status;
    };
    // Transport errors, refusals, unreadable bodies and an unknown text must all end the same way.
    // Even a 401 is tolerated here, though the same answer to the price request fails the fetch.
    const std::vector<Row> rows{
        {"server error", Reply::withStatus(500)},
        {"refused token", Reply::withStatus(401)},
        {"offline", Reply::failure(TransportError("Couldn't connect to server"))},
        {"not JSON", Reply::ok("<html>")},
        {"no status", Reply::ok(R"({"data":{}})")},
        {"the published error", Reply::ok(testing::readTestData("realdata/upstox/error-response.json"))},
        {"an unknown status", Reply::ok(statusBody("HOLIDAY"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a transport and provider of its own, so no request count or remembered
        // status carries over from the row before.
        transport = std::make_shared<ScriptedTransport>();
        const auto provider = makeProvider({standard("ITC")});
        transport->always("/v3/market-quote/ltp",
                          Reply::ok(pricesBody({{"NSE_EQ:ITC", entry("NSE_EQ|INE154A01025", 431.25, 425)}})));
        // Queued twice because both fetches below have to ask.
        transport->enqueue("/v2/market/status/NSE", row.status);
        transport->enqueue("/v2/market/status/NSE", row.status);

        // Saturday: closed until Monday's pre-open.
        setClock(kolkata(20, 10, 0));
        auto quotes = fetch(*provider);
        ASSERT_EQ(quotes.size(), 1u);
        EXPECT_EQ(quotes[0].state(), MarketState::closed);
        EXPECT_EQ(quotes[0].opensAt(), kolkata(22, 9, 0));
        // The same instant also drives the activity: a closed market is scheduled for its next
        // pre-open, not for the start of normal trading at 9:15.
        EXPECT_EQ(quotes[0].activity(), Activity::scheduled(kolkata(22, 9, 0)));

        // Nothing was remembered: ten seconds later the service is asked again.
        setClock(kolkata(20, 10, 0) + 10);
        quotes = fetch(*provider);
        ASSERT_EQ(quotes.size(), 1u);
        // Just a status that was understood may be kept. If a failure were remembered for a
        // minute, the calendar's guess would outlast a brief outage.
        EXPECT_EQ(statusRequests(), 2u);
    }
}

TEST_F(UpstoxProviderTest, TheServiceWinsOverTheCalendar) {
    struct Row {
        const char* status;
        Instant at;
        MarketState state;
        std::optional<Instant> opensAt;
    };
    // The service gives the state and the calendar the matching next time. A market in pre-open
    // points to 9:15 the same day, and a closed one to the next trading day's pre-open at 9:00.
    // From Friday the 19th that skips the weekend to the 22nd, even though on Monday at noon, in
    // the row before, the calendar itself would call the market open.
    const Row rows[] = {
        {"NORMAL_OPEN", kolkata(22, 20, 0), MarketState::open, std::nullopt},
        {"PRE_OPEN_START", kolkata(22, 9, 5), MarketState::preOpen, kolkata(22, 9, 15)},
        {"PRE_OPEN_END", kolkata(22, 9, 8), MarketState::preOpen, kolkata(22, 9, 15)},
        {"NORMAL_CLOSE", kolkata(22, 12, 0), MarketState::closed, kolkata(23, 9, 0)},
        {"CLOSING_END", kolkata(19, 15, 45), MarketState::closed, kolkata(22, 9, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        transport = std::make_shared<ScriptedTransport>();
        const auto provider = makeProvider({standard("ITC")});
        transport->enqueue("/v3/market-quote/ltp",
                           Reply::ok(pricesBody({{"x", entry("NSE_EQ|INE154A01025", 431)}})));
        transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody(row.status)));
        setClock(row.at);
        const auto quotes = fetch(*provider);
        ASSERT_EQ(quotes.size(), 1u);
        EXPECT_EQ(quotes[0].state(), row.state);
        EXPECT_EQ(quotes[0].opensAt(), row.opensAt);
    }
}

TEST_F(UpstoxProviderTest, QuotesOnlyWhatWasPricedKeepingThePriorities) {
    const auto provider =
        makeProvider({standard("NIFTY"), standard("SENSEX"), standard("RELIANCE"), standard("TCS")});
    // The entries come in another order than the watch list, NIFTY is missing, one token appears
    // twice and one was never asked for. The names on the left play no part, since entries are
    // matched by their token.
    transport->enqueue("/v3/market-quote/ltp",
                       Reply::ok(pricesBody({
                           {"BSE_INDEX:SENSEX", entry("BSE_INDEX|SENSEX", 81000, 80000)},
                           {"NSE_EQ:TCS", entry("NSE_EQ|INE467B01029", 4100, 0)},
                           {"NSE_EQ:RELIANCE", entry("NSE_EQ|INE002A01018", 2931.5)},
                           {"NSE_EQ|INE002A01018", entry("NSE_EQ|INE002A01018", 1.0, 1.0)},
                           {"NSE_EQ:OTHER", entry("NSE_EQ|INE000000000", 5)},
                       })));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    const auto quotes = fetch(*provider);
    struct Expected {
        std::string symbol;
        int64_t priority;
        double price;
        double previousClose;
    };
    const std::vector<Expected> expected{
        {"SENSEX", 3, 81000, 80000},
        {"RELIANCE", 2, 2931.5, 2931.5}, // the first entry of the token; no cp: no move
        {"TCS", 1, 4100, 4100},          // cp 0: no move
    };
    ASSERT_EQ(quotes.size(), expected.size());
    for (size_t i = 0; i < quotes.size(); ++i) {
        SCOPED_TRACE(expected[i].symbol);
        EXPECT_EQ(quotes[i].symbol(), expected[i].symbol);
        EXPECT_EQ(quotes[i].priority(), expected[i].priority);
        EXPECT_EQ(quotes[i].price(), expected[i].price);
        EXPECT_EQ(quotes[i].previousClose(), expected[i].previousClose);
    }
    // With the price standing in for the previous close, the move is shown as zero instead of
    // being left blank or divided by zero.
    EXPECT_EQ(QuoteFormatter::move(quotes[1]).second, "0.00%");
}

TEST_F(UpstoxProviderTest, WithoutATokenNothingIsSent) {
    const auto provider = makeProvider(UpstoxWatchlist::standard());
    for (const std::optional<std::string>& token :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(token ? "empty" : "none");
        tokens->token = token;
        // The fetch ends with the error a refused token gives, so callers have one case to handle,
        // and it ends before a request is built.
        EXPECT_EQ(failure(*provider), SourceError::unauthorized());
    }
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(UpstoxProviderTest, NothingChosenAsksNeitherForTheTokenNorTheService) {
    // A list that is empty from the start and a selection that matches nothing end alike: an empty
    // result, not an error. This comes before the token is asked for, so the supplier's count
    // stays at zero.
    EXPECT_TRUE(fetch(*makeProvider({})).empty());
    EXPECT_TRUE(fetch(*makeProvider(UpstoxWatchlist::standard()), {"XYZ"}).empty());
    EXPECT_EQ(tokens->calls, 0);
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(UpstoxProviderTest, SymbolsPickFromTheWatchList) {
    const auto provider = makeProvider(UpstoxWatchlist::standard());
    transport->enqueue("/v3/market-quote/ltp",
                       Reply::ok(pricesBody({{"a", entry("NSE_EQ|INE154A01025", 431.25)},
                                             {"b", entry("NSE_EQ|INE002A01018", 2931.5)}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    // The order of the symbols decides both the query and the priorities, although the watch list
    // has RELIANCE before ITC. The unknown symbol doesn't count: ITC gets 2, not 3.
    const auto quotes = fetch(*provider, {"itc", "reliance", "XYZ"});
    EXPECT_EQ(transport->request(0).url.query(),
              "instrument_key=NSE_EQ%7CINE154A01025,NSE_EQ%7CINE002A01018");
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(quotes[0].id(), "upstox:ITC");
    EXPECT_EQ(quotes[0].priority(), 2);
    EXPECT_EQ(quotes[1].id(), "upstox:RELIANCE");
    EXPECT_EQ(quotes[1].priority(), 1);
}

TEST_F(UpstoxProviderTest, KeepsTheFirstFiftyInstruments) {
    std::vector<UpstoxInstrument> sixty;
    // The symbols run from S0 to S59, so after the cut at fifty the last one left is S49.
    for (int i = 0; i < 60; ++i)
        sixty.push_back({"S" + std::to_string(i), "Share", "NSE_EQ|K" + std::to_string(i), 2});
    const auto provider = makeProvider(sixty);
    ASSERT_EQ(provider->watchlist().size(), 50u);
    EXPECT_EQ(provider->watchlist().back().symbol, "S49");
    transport->enqueue("/v3/market-quote/ltp", Reply::ok(pricesBody({{"k0", entry("NSE_EQ|K0", 1)}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    const auto quotes = fetch(*provider);
    const std::string query = *transport->request(0).url.query();
    // Keys are separated by bare commas, so fifty keys show 49 of them. The cut must reach the
    // query too, hence K49 is present and K50 is not.
    EXPECT_EQ(std::count(query.begin(), query.end(), ',') + 1, 50);
    EXPECT_NE(query.find("NSE_EQ%7CK49"), std::string::npos);
    EXPECT_EQ(query.find("NSE_EQ%7CK50"), std::string::npos);
    ASSERT_EQ(quotes.size(), 1u);
    // Priority counts from the fifty that were kept, not from the sixty handed in, and it does so
    // even though a single instrument was priced.
    EXPECT_EQ(quotes[0].priority(), 50);
}

TEST_F(UpstoxProviderTest, EncodesKeysByteByByte) {
    struct Row {
        const char* key;
        const char* encoded;
    };
    // Letters, digits and the four marks - . _ ~ pass unchanged; other bytes become a percent sign
    // and two upper-case hex digits. Non-ASCII text is encoded by its UTF-8 bytes, so the two
    // bytes C3 84 give %C3%84. A plus must become %2B, as many servers read a bare one as a space.
    const Row rows[] = {
        {"NSE_INDEX|Nifty 50", "NSE_INDEX%7CNifty%2050"},
        {"NSE_EQ|A-b.c_d~e", "NSE_EQ%7CA-b.c_d~e"},
        {"NSE_EQ|\xC3\x84,x&y=z+1/2?#%", "NSE_EQ%7C%C3%84%2Cx%26y%3Dz%2B1%2F2%3F%23%25"},
        {"NSE_EQ|\xE0\xA5\xA8", "NSE_EQ%7C%E0%A5%A8"}, // a Devanagari digit is no ASCII digit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.encoded);
        transport = std::make_shared<ScriptedTransport>();
        const auto provider = makeProvider({{"X", "X", row.key, 2}});
        // The answer carries the key in its plain form, so the match has to use the instrument's
        // own key and not the encoded one.
        transport->enqueue("/v3/market-quote/ltp", Reply::ok(pricesBody({{"x", entry(row.key, 7)}})));
        transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
        const auto quotes = fetch(*provider);
        EXPECT_EQ(transport->request(0).url.string(),
                  std::string(base) + "/v3/market-quote/ltp?instrument_key=" + row.encoded);
        ASSERT_EQ(quotes.size(), 1u);
        EXPECT_EQ(quotes[0].price(), 7);
    }
}

TEST_F(UpstoxProviderTest, ReadsThePublishedAnswers) {
    // Each recorded price answer holds one of these two instruments, so either fetch gives a
    // single quote and shows that the other instrument's absence is no error.
    const auto provider = makeProvider(
        {{"NIFTYPE", "Nifty 21600 PE", "NSE_FO|51834", 2}, {"NHPC", "NHPC", "NSE_EQ|INE848E01016", 2}});
    transport->always("/v2/market/status/NSE",
                      Reply::ok(testing::readTestData("realdata/upstox/market-status.json")));

    transport->enqueue("/v3/market-quote/ltp", Reply::ok(testing::readTestData("realdata/upstox/ltp.json")));
    auto quotes = fetch(*provider);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].id(), "upstox:NIFTYPE");
    EXPECT_EQ(quotes[0].price(), 303.9);
    EXPECT_EQ(quotes[0].previousClose(), 29.0);
    EXPECT_EQ(quotes[0].priority(), 2);
    EXPECT_EQ(quotes[0].state(), MarketState::open);

    // The older answer has no previous close, so the price of 52.05 is used for both. The
    // instrument is second of two and keeps priority 1 although it is the only one quoted.
    transport->enqueue("/v3/market-quote/ltp",
                       Reply::ok(testing::readTestData("realdata/upstox/ltp-v2.json")));
    quotes = fetch(*provider);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].id(), "upstox:NHPC");
    EXPECT_EQ(quotes[0].price(), 52.05);
    EXPECT_EQ(quotes[0].previousClose(), 52.05);
    EXPECT_EQ(quotes[0].priority(), 1);
}

TEST_F(UpstoxProviderTest, PriceFailuresAreTheClientsAndNameNoToken) {
    // Stands before the loop so that the records of all rows are searched for the token at the
    // end.
    const testing::LogCapture log;
    struct Row {
        const char* name;
        Reply reply;
        SourceError expected;
    };
    // A 401 and a 403 both become unauthorized, and the seconds of Retry-After are carried into
    // the error. The error envelope counts as malformed even with status 200, since success is
    // judged by the body as well.
    const std::vector<Row> rows{
        {"refused token",
         Reply::withStatus(401, testing::readTestData("realdata/upstox/error-response.json")),
         SourceError::unauthorized()},
        {"forbidden", Reply::withStatus(403), SourceError::unauthorized()},
        {"rate limited", Reply::withStatus(429).withHeader("Retry-After", "30"),
         SourceError::rateLimited(30)},
        {"server error", Reply::withStatus(503), SourceError::http(503)},
        {"offline", Reply::failure(TransportError("Couldn't resolve host name (api.upstox.com)")),
         SourceError::network("Couldn't resolve host name (api.upstox.com)")},
        {"the error envelope with 200",
         Reply::ok(testing::readTestData("realdata/upstox/error-response.json")),
         SourceError::malformed("missing data at ")},
        {"not JSON", Reply::ok("<html>"), SourceError::malformed("not valid JSON")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<ScriptedTransport>();
        const auto provider = makeProvider(UpstoxWatchlist::standard());
        // No status reply is queued, because the fetch must not get as far as asking for one.
        transport->enqueue("/v3/market-quote/ltp", row.reply);
        const SourceError error = failure(*provider);
        EXPECT_EQ(error, row.expected);
        EXPECT_EQ(std::string(error.what()).find(secret), std::string::npos);
        // A failed price request is the end of the fetch.
        EXPECT_EQ(transport->requestCount(), 1u);
    }
    EXPECT_FALSE(log.contains(secret));
}

TEST_F(UpstoxProviderTest, LogsUnreadablePricesAndGoesOn) {
    const testing::LogCapture log;
    const auto provider = makeProvider({standard("ITC"), standard("TCS")});
    transport->enqueue(
        "/v3/market-quote/ltp",
        Reply::ok(pricesBody({{"a", R"({"last_price":"431.25","instrument_token":"NSE_EQ|INE154A01025"})"},
                              {"b", entry("NSE_EQ|INE467B01029", 4100, 4000)},
                              {"c", R"({"instrument_token":"NSE_EQ|INE154A01025"})"}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    const auto quotes = fetch(*provider);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].id(), "upstox:TCS");
    EXPECT_EQ(quotes[0].priority(), 1);

    const auto records = log.records();
    // One record covers the whole answer, and it gives the number of dropped entries and not their
    // content.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, LogCategory::providers);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_EQ(records[0].message, "Upstox: dropped 2 unreadable prices");
}

TEST_F(UpstoxProviderTest, TheBaseAddressDecidesWhereRequestsGo) {
    EXPECT_EQ(UpstoxProvider::defaultAPIBase(), std::string(build::marketDataBase));

    // The base ends in a slash and the paths begin with one; the addresses below must have a
    // single slash where they meet.
    const auto provider = makeProvider({standard("ITC")}, "http://127.0.0.1:8080/");
    transport->enqueue("/v3/market-quote/ltp",
                       Reply::ok(pricesBody({{"x", entry("NSE_EQ|INE154A01025", 431.25)}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    EXPECT_EQ(fetch(*provider).size(), 1u);
    ASSERT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(transport->request(0).url.string(),
              "http://127.0.0.1:8080/v3/market-quote/ltp?instrument_key=NSE_EQ%7CINE154A01025");
    EXPECT_EQ(transport->request(1).url.string(), "http://127.0.0.1:8080/v2/market/status/NSE");

    // A base that makes no address sends nothing, and so nowhere the token could leak.
    EXPECT_EQ(failure(*makeProvider({standard("ITC")}, "not a base")),
              SourceError::malformed("bad instrument keys"));
    // Still the two requests of the fetch before, so the failed one added none.
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(UpstoxProviderTest, ProviderConstantsAndItsSource) {
    const auto provider = makeProvider(UpstoxWatchlist::standard());
    EXPECT_EQ(provider->id(), SourceID("upstox"));
    EXPECT_EQ(UpstoxProvider::sourceID, SourceID("upstox"));
    EXPECT_EQ(provider->rateLimit(), (RateLimit{.perSecond = 50, .perMinute = 500, .perHour = 2000}));
    ASSERT_TRUE(provider->attribution().has_value());
    EXPECT_EQ(provider->attribution()->text, "Prices: Upstox, through your own account");
    ASSERT_TRUE(provider->attribution()->url.has_value());
    EXPECT_TRUE(provider->attribution()->url->isWebLink());
    // One request for prices and one for the status. This is the most a fetch sends, since a
    // remembered status saves the second.
    EXPECT_EQ(provider->requestsPerFetch(), 2);
    EXPECT_EQ(provider->pollPolicy(), marketsPollPolicy());

    const MarketsSource source(provider);
    // The cost is the same for a full plan and an empty one, so it follows the provider's requests
    // per fetch and not what the plan asks for.
    EXPECT_EQ(source.cost(FetchPlan::everything()), 2);
    EXPECT_EQ(source.cost(FetchPlan()), 2);
    EXPECT_EQ(source.id(), SourceID("upstox"));
}

TEST_F(UpstoxProviderTest, FetchesThroughTheMarketsSource) {
    const MarketsSource source(makeProvider({standard("ITC")}));
    transport->enqueue("/v3/market-quote/ltp",
                       Reply::ok(pricesBody({{"x", entry("NSE_EQ|INE154A01025", 431.25, 425)}})));
    transport->enqueue("/v2/market/status/NSE", Reply::ok(statusBody("NORMAL_OPEN")));
    // The source hands out generic items, so the checks go through the shared interface: identity,
    // category and text.
    const auto items = testing::syncWait(source.fetch(FetchPlan{.live = true}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->id(), "upstox:ITC");
    EXPECT_EQ(items[0]->category(), ItemCategory("markets"));
    EXPECT_EQ(items[0]->text(FormatContext(Instant(0), Locale("en_IN"), TimeZone::utc())).plain(),
              "ITC 431.25 \u25B21.47%");
}

} // namespace
} // namespace corvane
