/*
 * Derives what the engine needs from a quote's stored fields: activity and source state from the
 * market state, and the percent change from the price and previous close. changes() compares that
 * percent with an earlier quote's and reports at most one move. The JSON conversions and the hash
 * cover the same eleven fields, so a new field has to be considered in all three places.
 */
#include "markets/Quote.h"

#include "engine/base/HashCombine.h"
#include "engine/base/Numbers.h"
#include "engine/items/WebLink.h"
#include "markets/MarketVocabulary.h"
#include "markets/QuoteFormatter.h"

#include <cmath>

namespace corvane {

double Quote::changePercent() const {
    // Avoids a division by zero; such a quote counts as unchanged, so changes() reports nothing
    // for it.
    if (m_fields.previousClose == 0)
        return 0;
    return (m_fields.price - m_fields.previousClose) / m_fields.previousClose * 100;
}

ItemCategory Quote::category() const {
    return itemCategory::markets;
}

Activity Quote::activity() const {
    if (m_fields.state == MarketState::open)
        return Activity::live();
    // Reached only when the market is not open: a known opening time makes the quote scheduled,
    // and without one it is mere reference.
    if (m_fields.opensAt)
        return Activity::scheduled(*m_fields.opensAt);
    return Activity::reference();
}

SourceState Quote::sourceState() const {
    switch (m_fields.state) {
    case MarketState::open:
        return sourceState::marketOpen;
    case MarketState::preOpen:
        return sourceState::marketPreOpen;
    // Leaves the switch for the final return, which also catches a value outside the enumerators.
    case MarketState::closed:
        break;
    }
    return sourceState::marketClosed;
}

std::optional<Url> Quote::link() const {
    return WebLink::search(m_fields.name + " share price");
}

ItemText Quote::text(const FormatContext& context) const {
    return QuoteFormatter::text(*this, context);
}

std::vector<ItemChange> Quote::changes(const Quote& earlier) const {
    // Each percent uses that quote's own previous close, so a new close changes it even at the
    // same price: 110 is 10 percent above 100 but 0 above 110.
    const double current = changePercent();
    const double previous = earlier.changePercent();
    // A broken price (infinite, or not a number) says nothing about a move.
    if (!std::isfinite(current) || !std::isfinite(previous))
        return {};
    // Whole percents stay doubles: a percent beyond 2^63 still compares correctly.
    const double whole = std::trunc(std::fabs(current));
    if (whole < 1)
        return {};
    const double previousWhole = std::trunc(std::fabs(previous));
    const bool sameSide = (current < 0) == (previous < 0);
    // Only a higher whole percent or a change of side counts. From 2.4 to 3.1 gives "UP 3%"; from
    // 3.1 to 3.9, or back to 2.4, gives nothing; from 1.5 to -1.2 gives "DOWN 1%".
    if (previousWhole >= whole && sameSide)
        return {};
    return {ItemChange{
        .itemID = m_fields.id,
        .kind = changeKind::priceMove,
        .isMajor = false,
        .title = std::string(current > 0 ? "UP " : "DOWN ") + formatFixed(whole, 0) + "%",
        .summary = m_fields.symbol + " " + QuoteFormatter::price(*this, Locale::posix()),
    }};
}

Quote Quote::fromJson(const JsonValue& value) {
    // The one key read as optional; when it is absent the quote has no opening time.
    const auto opensAt = value.getOptional<double>("opensAt");
    return Quote(Fields{
        .id = value.get<std::string>("id"),
        .symbol = value.get<std::string>("symbol"),
        .name = value.get<std::string>("name"),
        .price = value.get<double>("price"),
        .previousClose = value.get<double>("previousClose"),
        .state = value.get<MarketState>("state"),
        .decimals = value.get<int64_t>("decimals"),
        .updatedAt = Instant(value.get<double>("updatedAt")),
        .source = value.get<SourceID>("source"),
        .opensAt = opensAt ? std::optional<Instant>(Instant(*opensAt)) : std::nullopt,
        .priority = value.get<int64_t>("priority"),
    });
}

Json Quote::toJson() const {
    Json object = Json::object();
    object["id"] = m_fields.id;
    object["symbol"] = m_fields.symbol;
    object["name"] = m_fields.name;
    object["price"] = m_fields.price;
    object["previousClose"] = m_fields.previousClose;
    // Qualified because the member toJson() hides the free function of that name here.
    object["state"] = corvane::toJson(m_fields.state);
    object["decimals"] = m_fields.decimals;
    object["updatedAt"] = m_fields.updatedAt.secondsSinceReferenceDate();
    object["source"] = m_fields.source.toJson();
    if (m_fields.opensAt)
        object["opensAt"] = m_fields.opensAt->secondsSinceReferenceDate();
    object["priority"] = m_fields.priority;
    return object;
}

} // namespace corvane

size_t std::hash<corvane::Quote>::operator()(const corvane::Quote& quote) const noexcept {
    const auto& f = quote.fields();
    size_t seed = 0;
    // Whatever is mixed in must also count in Quote's equality, or equal quotes could hash
    // differently and be missed in unordered containers.
    corvane::hashCombineValue(seed, f.id);
    corvane::hashCombineValue(seed, f.symbol);
    corvane::hashCombineValue(seed, f.name);
    corvane::hashCombineValue(seed, f.price);
    corvane::hashCombineValue(seed, f.previousClose);
    corvane::hashCombineValue(seed, f.state);
    corvane::hashCombineValue(seed, f.decimals);
    corvane::hashCombineValue(seed, f.updatedAt);
    corvane::hashCombineValue(seed, f.source);
    corvane::hashCombineValue(seed, f.opensAt);
    corvane::hashCombineValue(seed, f.priority);
    return seed;
}
