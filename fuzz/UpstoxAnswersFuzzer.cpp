// The market-data service's answers: the input read as a price answer and as an
// exchange-status answer (a document may hold both "data" shapes), the quotes of
// the watch list made from it, and shown.

#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "markets/MarketCalendar.h"
#include "markets/upstox/UpstoxMapper.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {
namespace {

std::vector<UpstoxInstrument> watchlist() {
    std::vector<UpstoxInstrument> list = UpstoxWatchlist::standard();
    // The instrument of the recorded price answer.
    list.insert(list.begin(), UpstoxInstrument{"NHPC", "NHPC", "NSE_EQ|INE848E01016", 2});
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
    static const MarketCalendar calendar = MarketCalendar::india();
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const MarketState state = UpstoxMapper::marketState(body).value_or(calendar.state(now));
    std::vector<Upstox::Prices::Entry> entries;
    try {
        entries = UpstoxMapper::prices(body);
    } catch (const SourceError&) {
        return 0;
    }
    std::vector<LiveItemPtr> items;
    for (auto& quote :
         UpstoxMapper::quotes(instruments, entries, state, calendar.nextChange(state, now), now))
        items.push_back(std::make_shared<const Quote>(std::move(quote)));
    fuzzing::display(items, now);
    return 0;
}
