/*
 * Turns a quote into the strings the strip shows. text() gets the price and the move from the
 * other two methods and joins them twice: as a line whose move part carries the emphasis of its
 * direction, and as a plain value. Prices pass through ICU formatters kept per thread, locale and
 * digit count, while the move ignores the locale.
 */
#include "markets/QuoteFormatter.h"

#include "engine/base/Numbers.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace corvane {

namespace {

// ICU takes at most 999 fraction digits.
constexpr int64_t maxFractionDigits = 999;

// Building a formatter loads locale data, so each thread keeps the ones it made.
const icu::number::LocalizedNumberFormatter& numberFormatter(const Locale& locale, int32_t decimals) {
    using Key = std::pair<std::string, int32_t>;
    // No lock is needed because each thread has its own map. Entries are never erased, so the
    // returned reference stays valid while the thread runs.
    thread_local std::map<Key, std::unique_ptr<icu::number::LocalizedNumberFormatter>> cache;
    Key key{locale.identifier(), decimals};
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto formatter = std::make_unique<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::withLocale(locale.icuLocale())
                .precision(icu::number::Precision::fixedFraction(decimals)));
        it = cache.emplace(std::move(key), std::move(formatter)).first;
    }
    return *it->second;
}

} // namespace

std::string QuoteFormatter::price(const Quote& quote, const Locale& locale) {
    // Clamped before narrowing, so 5000 becomes 999 and the cast cannot overflow.
    const auto decimals = static_cast<int32_t>(std::clamp<int64_t>(quote.decimals(), 0, maxFractionDigits));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        numberFormatter(locale, decimals).formatDouble(quote.price(), status).toString(status);
    // Both ICU calls share one status, so this check covers either failing.
    if (U_FAILURE(status))
        return formatFixed(quote.price(), decimals);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::pair<QuoteFormatter::Direction, std::string> QuoteFormatter::move(const Quote& quote) {
    const double percent = quote.changePercent();
    const std::string number = formatFixed(std::fabs(percent), 2);
    // Flatness is judged on the rounded text: -0.004 gives "0.00" and no arrow, while -0.006 gives
    // "0.01" and points down.
    if (number == "0.00")
        return {Direction::flat, "0.00%"};
    if (percent > 0)
        return {Direction::up, "\u25B2" + number + "%"};
    return {Direction::down, "\u25BC" + number + "%"};
}

ItemText QuoteFormatter::text(const Quote& quote, const FormatContext& context) {
    const std::string priceText = price(quote, context.locale);
    const auto [direction, moveText] = move(quote);

    LineBuilder line;
    line.primary(quote.symbol() + " " + priceText);
    switch (direction) {
    case Direction::up:
        line.positive(" " + moveText);
        break;
    case Direction::down:
        line.negative(" " + moveText);
        break;
    case Direction::flat:
        line.secondary(" " + moveText);
        break;
    }

    ItemText text;
    text.line = line.take();
    text.label = quote.symbol();
    text.value = priceText + " " + moveText;
    return text;
}

} // namespace corvane
