#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/items/LiveItem.h"
#include "markets/MarketState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The last known price of one share or index, as an item of the strip. An
// immutable value compared and hashed over all eleven fields.
//
// JSON has one key per field; "opensAt" is left out when absent and reads as
// absent when missing or null; every other key is required. Instants are seconds
// since 2001-01-01T00:00:00Z.
class Quote : public ValueLiveItem<Quote> {
public:
    struct Fields {
        std::string id{};                        // unique across sources: "<source>:<symbol>"
        std::string symbol{};                    // shown in the strip: "RELIANCE", "NIFTY"
        std::string name{};                      // "Reliance Industries"
        double price = 0;                        // the last traded price
        double previousClose = 0;                // the previous trading day's close; 0 when unknown
        MarketState state = MarketState::closed; // when the price was taken
        int64_t decimals = 2;                    // fraction digits of price texts
        Instant updatedAt{};                     // when the quote was made
        SourceID source{};
        std::optional<Instant> opensAt{}; // the coming pre-open or opening; absent while open
        int64_t priority = 0;             // the first instrument of a watch list is the largest

        bool operator==(const Fields&) const = default;
    };

    explicit Quote(Fields fields)
        : m_fields(std::move(fields)) {}

    const Fields& fields() const { return m_fields; }
    const std::string& symbol() const { return m_fields.symbol; }
    const std::string& name() const { return m_fields.name; }
    double price() const { return m_fields.price; }
    double previousClose() const { return m_fields.previousClose; }
    MarketState state() const { return m_fields.state; }
    int64_t decimals() const { return m_fields.decimals; }
    const std::optional<Instant>& opensAt() const { return m_fields.opensAt; }

    // price − previousClose.
    double change() const { return m_fields.price - m_fields.previousClose; }
    // The move in percent of the previous close; 0 when that is exactly 0.
    double changePercent() const;

    // LiveItem
    std::string id() const override { return m_fields.id; }
    SourceID source() const override { return m_fields.source; }
    ItemCategory category() const override;
    // Live while open; otherwise scheduled at opensAt, or reference without one.
    Activity activity() const override;
    SourceState sourceState() const override;
    int64_t priority() const override { return m_fields.priority; }
    bool showsStatusDot() const override { return false; }
    Instant updatedAt() const override { return m_fields.updatedAt; }
    // A web search for "<name> share price".
    std::optional<Url> link() const override;
    ItemText text(const FormatContext& context) const override;

    // One priceMove change when the move reaches a whole percent it had not
    // reached before, or changes side of the previous close at 1 % or more;
    // none otherwise, and none when either percent is not a finite number.
    std::vector<ItemChange> changes(const Quote& earlier) const;

    bool operator==(const Quote&) const = default;

    static Quote fromJson(const JsonValue& value);
    Json toJson() const;

private:
    Fields m_fields;
};

} // namespace corvane

template <>
struct std::hash<corvane::Quote> {
    size_t operator()(const corvane::Quote& quote) const noexcept;
};
