/*
 * Decodes price and status answers, tolerating broken price entries one by one but not a broken
 * status.
 */
#include "markets/upstox/UpstoxJson.h"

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
    // "data" is read outside the try, so its absence fails the whole answer, while a DecodeError
    // inside one member only raises the count. Member names are not kept; entries are identified
    // by their token.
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

} // namespace corvane
