#include "markets/upstox/UpstoxJson.h"

#include <array>
#include <utility>

namespace corvane {

Upstox::Prices::Entry Upstox::Prices::Entry::fromJson(const JsonValue& value) {
    return Entry{
        .lastPrice = value.get<double>("last_price"),
        .instrumentToken = value.get<std::string>("instrument_token"),
        .previousClose = value.getOptional<double>("cp"),
    };
}

Upstox::Prices Upstox::Prices::fromJson(const JsonValue& value) {
    Prices prices;
    for (const auto& [name, member] : value["data"].members()) {
        try {
            prices.entries.push_back(Entry::fromJson(member));
        } catch (const DecodeError&) {
            ++prices.dropped;
        }
    }
    return prices;
}

Upstox::Status::Body Upstox::Status::Body::fromJson(const JsonValue& value) {
    return Body{.status = value.get<std::string>("status")};
}

Upstox::Status Upstox::Status::fromJson(const JsonValue& value) {
    return Status{.data = value.get<Body>("data")};
}

Upstox::ListEntry Upstox::ListEntry::fromJson(const JsonValue& value) {
    value.requireObject();
    return ListEntry{
        .segment = value.get<std::string>("segment"),
        .name = value.getOptional<std::string>("name"),
        .isin = value.getOptional<std::string>("isin"),
        .instrumentType = value.getOptional<std::string>("instrument_type"),
        .instrumentKey = value.get<std::string>("instrument_key"),
        .tradingSymbol = value.get<std::string>("trading_symbol"),
        .shortName = value.getOptional<std::string>("short_name"),
    };
}

std::optional<MarketState> Upstox::state(std::string_view status) {
    static constexpr std::array<std::pair<std::string_view, MarketState>, 6> table{{
        {"NORMAL_OPEN", MarketState::open},
        {"PRE_OPEN_START", MarketState::preOpen},
        {"PRE_OPEN_END", MarketState::preOpen},
        {"NORMAL_CLOSE", MarketState::closed},
        {"CLOSING_START", MarketState::closed},
        {"CLOSING_END", MarketState::closed},
    }};
    for (const auto& [text, state] : table)
        if (text == status)
            return state;
    return std::nullopt;
}

} // namespace corvane
