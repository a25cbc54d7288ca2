#pragma once

#include "engine/base/Calendar.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/items/TickerItem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One quote of the day, played between the ticker's passes. The resource
// "quotes.json" holds a JSON array of {"text", "author"}, both required; its
// order is the order the days walk through.
struct DailyQuote {
    std::string text;   // without quotation marks
    std::string author; // may be empty

    static constexpr std::string_view resourceName = "quotes.json";
    static constexpr std::string_view itemID = "quote-of-the-day";

    bool operator==(const DailyQuote&) const = default;

    // The quote of the local day holding `date` in `calendar`: the days counted
    // from the day holding 2001-01-01T00:00:00Z, modulo the number of quotes, so
    // every day of any year has one and it changes at local midnight. Absent for
    // an empty list. Pure; any thread.
    static std::optional<DailyQuote> quote(Instant date, const Calendar& calendar,
                                           const std::vector<DailyQuote>& quotes);

    // The quote as the ticker's interlude item: id "quote-of-the-day", source
    // "app", category "quote", a background item without a dot whose line is the
    // text in typographic double quotes followed by a secondary " " and the author.
    TickerItem tickerItem() const;

    // The quotes of the file at `path`; empty when it cannot be read or is not
    // such an array. Any thread.
    static std::vector<DailyQuote> load(const std::filesystem::path& path);

    static DailyQuote fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
