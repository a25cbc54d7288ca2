/*
 * These tests fix how a quote is written for display: the price in the reader's locale, and the
 * move since the previous close as a percentage that looks the same everywhere. The price and move
 * are first tested alone, then joined in the full text, where the move's direction also selects
 * its emphasis. `Quote::text` must give the same result as calling the formatter directly.
 */
#include "markets/QuoteFormatter.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Direction = QuoteFormatter::Direction;
using Emphasis = TextSegment::Emphasis;

Quote quote(double price, double previousClose, int64_t decimals = 2, std::string symbol = "RELIANCE") {
    return Quote(Quote::Fields{
        .id = "upstox:" + symbol,
        .symbol = symbol,
        .name = "Reliance Industries",
        .price = price,
        .previousClose = previousClose,
        .state = MarketState::open,
        .decimals = decimals,
        .updatedAt = Instant(0),
        .source = "upstox",
        .opensAt = std::nullopt,
        .priority = 1,
    });
}

FormatContext context(const char* locale) {
    // The time and zone are fixed, so the locale is the only thing that varies between rows.
    return FormatContext(Instant(0), Locale(locale), TimeZone::utc());
}

TEST(QuoteFormatter, PriceHasExactlyTheDecimalsInTheLocalesSeparators) {
    struct Row {
        const char* locale;
        double price;
        int64_t decimals;
        const char* expected;
    };
    // Indian grouping takes three digits and then pairs, giving 24,50,000, while the POSIX locale
    // does not group at all. A negative number of decimals is treated as 0.
    const Row rows[] = {
        {"en_US", 2931.5, 2, "2,931.50"},      {"en_IN", 2931.5, 2, "2,931.50"},
        {"en_US", 2931.5, 0, "2,932"},         {"en_US", 2931.5, 3, "2,931.500"},
        {"en_US", 431.256, 2, "431.26"},       {"en_US", 0.5, 2, "0.50"},
        {"de_DE", 2931.5, 2, "2.931,50"},      {"en_IN", 2450000, 2, "24,50,000.00"},
        {"en_US", 2450000, 2, "2,450,000.00"}, {"en_US_POSIX", 24512.5, 2, "24512.50"},
        {"en_US", 2931.5, -1, "2,932"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.expected);
        EXPECT_EQ(QuoteFormatter::price(quote(row.price, row.price, row.decimals), Locale(row.locale)),
                  row.expected);
    }
}

TEST(QuoteFormatter, MoveIsAFixedTextWithItsDirection) {
    struct Row {
        const char* name;
        double price;
        double previousClose;
        Direction direction;
        const char* text;
    };
    // The direction follows the rounded figure, not the raw one. 100.004 over 100 is 0.004 %,
    // which rounds to 0.00 and loses its arrow; 100.006 is 0.006 %, which rounds to 0.01 and keeps
    // it. The arrow replaces the sign, so falls show no minus. A previous close of 0 gives 0.00%
    // instead of a division by zero.
    const Row rows[] = {
        {"up 1.25 %", 101.25, 100, Direction::up, "▲1.25%"},
        {"down 0.40 %", 99.6, 100, Direction::down, "▼0.40%"},
        {"unchanged", 100, 100, Direction::flat, "0.00%"},
        {"down 0.003 % rounds to flat", 99.997, 100, Direction::flat, "0.00%"},
        {"up 0.004 % rounds to flat", 100.004, 100, Direction::flat, "0.00%"},
        {"up 0.005 % shows", 100.006, 100, Direction::up, "▲0.01%"},
        {"unknown previous close", 250, 0, Direction::flat, "0.00%"},
        {"a large fall", 50, 100, Direction::down, "▼50.00%"},
        {"a large rise", 1250, 100, Direction::up, "▲1150.00%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [direction, text] = QuoteFormatter::move(quote(row.price, row.previousClose));
        EXPECT_EQ(direction, row.direction);
        EXPECT_EQ(text, row.text);
    }
}

TEST(QuoteFormatter, MoveIgnoresTheProcessLocale) {
    // German writes a decimal comma, so a formatter that followed the process locale would give
    // 1,25 here. The guard must live until both checks have run.
    const testing::ProcessLocaleGuard german("de_DE.UTF-8");
    EXPECT_EQ(QuoteFormatter::move(quote(101.25, 100)).second, "▲1.25%");
    EXPECT_EQ(QuoteFormatter::move(quote(1250, 100)).second, "▲1150.00%");
}

TEST(QuoteFormatter, TextCarriesThePriceAndTheColouredMove) {
    struct Row {
        const char* name;
        Quote quote;
        const char* locale;
        TextLine line;
        const char* value;
    };
    // Only the price follows the locale: the German row has 2.883,90 beside 0.40 with a point.
    // 2883.9 is 11.6 below 2895.5, or 0.4006 %, hence ▼0.40%. The second segment carries the space
    // between the two, and `value` is the same text without the symbol.
    const Row rows[] = {
        {"up in English",
         quote(2931.5, 2895.31),
         "en_US",
         {{"RELIANCE 2,931.50", Emphasis::primary}, {" ▲1.25%", Emphasis::positive}},
         "2,931.50 ▲1.25%"},
        {"down in German",
         quote(2883.9, 2895.5),
         "de_DE",
         {{"RELIANCE 2.883,90", Emphasis::primary}, {" ▼0.40%", Emphasis::negative}},
         "2.883,90 ▼0.40%"},
        {"flat",
         quote(431.25, 431.25, 2, "ITC"),
         "en_IN",
         {{"ITC 431.25", Emphasis::primary}, {" 0.00%", Emphasis::secondary}},
         "431.25 0.00%"},
        {"a fall too small to show",
         quote(99.997, 100, 2, "ITC"),
         "en_US",
         {{"ITC 100.00", Emphasis::primary}, {" 0.00%", Emphasis::secondary}},
         "100.00 0.00%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ItemText text = row.quote.text(context(row.locale));
        EXPECT_EQ(text.line, row.line);
        EXPECT_EQ(text.label, row.quote.symbol());
        EXPECT_EQ(text.value, row.value);
        EXPECT_TRUE(text.details.empty());
        EXPECT_EQ(text, QuoteFormatter::text(row.quote, context(row.locale)));
    }
}

} // namespace
} // namespace corvane
