/*
 * Picks a quote by counting local days, turns it into a ticker item and reads the quote list from
 * a JSON file. A failed load gives an empty list, which quote() in turn answers with nothing, so a
 * missing resource needs no separate error path.
 */
#include "app/ticker/DailyQuote.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvane {

std::optional<DailyQuote> DailyQuote::quote(Instant date, const Calendar& calendar,
                                            const std::vector<DailyQuote>& quotes) {
    if (quotes.empty())
        return std::nullopt;
    const int64_t days = calendar.daysBetween(Instant(0), date);
    // Signed, so that a negative day count stays negative in the remainder. With 3 quotes, day 4
    // gives index 1, and day -1 gives (-1 + 3) % 3 = 2, the last quote.
    const auto count = static_cast<int64_t>(quotes.size());
    // Days before the reference day count down from the last quote.
    const int64_t index = ((days % count) + count) % count;
    return quotes[static_cast<size_t>(index)];
}

TickerItem DailyQuote::tickerItem() const {
    const std::string quoted = "\u201C" + text + "\u201D";
    LineBuilder line;
    line.primary(quoted);
    line.secondary(" " + author);

    TickerItem item;
    item.id = std::string(itemID);
    item.source = "app";
    item.category = "quote";
    item.group = TickerItem::Group::background;
    item.text.line = line.take();
    item.text.label = "Today";
    item.text.value = quoted;
    // A constant time keeps the item a function of the quote alone, so building it twice gives the
    // same stamp.
    item.updatedAt = Instant(0);
    return item;
}

std::vector<DailyQuote> DailyQuote::load(const std::filesystem::path& path) {
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return {};
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad())
            return {};
        return decodeJson<std::vector<DailyQuote>>(bytes);
    } catch (const std::exception&) {
        // A folder or an unreadable file throws from the stream.
        return {};
    }
}

DailyQuote DailyQuote::fromJson(const JsonValue& value) {
    return DailyQuote{value.get<std::string>("text"), value.get<std::string>("author")};
}

Json DailyQuote::toJson() const {
    return Json{{"text", text}, {"author", author}};
}

} // namespace corvane
