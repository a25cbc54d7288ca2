#include "app/ticker/DailyQuote.h"

#include "engine/base/Resources.h"
#include "engine/base/TimeZone.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace corvane {
namespace {

const std::vector<DailyQuote> three{{"first", "A"}, {"second", "B"}, {"third", "C"}};

Calendar calendarIn(std::string_view zone) {
    const auto timeZone = TimeZone::named(zone);
    EXPECT_TRUE(timeZone) << zone;
    return Calendar(Locale::posix(), timeZone.value_or(TimeZone::utc()));
}

std::string textOf(Instant date, const Calendar& calendar, const std::vector<DailyQuote>& quotes = three) {
    const auto quote = DailyQuote::quote(date, calendar, quotes);
    return quote ? quote->text : "none";
}

TEST(DailyQuoteTest, ConsecutiveDaysWalkTheListAndWrap) {
    const Calendar utc = calendarIn("UTC");
    // 2001-01-01 is day 0 and so the first quote.
    const std::vector<std::string> expected{"first", "second", "third", "first", "second"};
    for (size_t day = 0; day < expected.size(); ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(textOf(utc.date(2001, 1, 1 + static_cast<unsigned>(day), 12), utc), expected[day]);
    }
    // The whole day gives the same quote.
    EXPECT_EQ(textOf(utc.date(2024, 3, 9, 0, 0, 0), utc), textOf(utc.date(2024, 3, 9, 23, 59, 59), utc));
}

TEST(DailyQuoteTest, DaysBeforeTheReferenceDayCountDownFromTheLastQuote) {
    const Calendar utc = calendarIn("UTC");
    struct Row {
        const char* name;
        Instant date;
        std::string expected;
    };
    const Row rows[] = {
        {"the day before", Instant(-1), "third"},
        {"two days before", Instant(-86400 - 1), "second"},
        {"three days before", Instant(-2 * 86400 - 1), "first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textOf(row.date, utc), row.expected);
    }
    // Whatever the clock says, some quote of the list comes back.
    for (Instant date : {Instant::distantPast(), Instant::distantFuture(), Instant(-1e15), Instant(1e15)}) {
        const auto quote = DailyQuote::quote(date, utc, three);
        ASSERT_TRUE(quote);
        EXPECT_NE(std::ranges::find(three, *quote), three.end());
    }
}

TEST(DailyQuoteTest, TheDayTurnsAtLocalMidnightOfTheCalendarsZone) {
    const Calendar newYork = calendarIn("America/New_York");
    const Calendar kolkata = calendarIn("Asia/Kolkata");
    const Calendar utc = calendarIn("UTC");

    // West of UTC the reference moment falls on 2000-12-31 local time, so a local
    // date there is one day further along than the same date east of UTC.
    EXPECT_EQ(textOf(newYork.date(2001, 1, 1, 12), newYork), "second");
    EXPECT_EQ(textOf(kolkata.date(2001, 1, 1, 12), kolkata), "first");
    EXPECT_EQ(textOf(utc.date(2001, 1, 1, 12), utc), "first");

    // One moment, two zones: 23:30 UTC is already the next morning in Kolkata.
    const Instant lateEvening = utc.date(2024, 3, 9, 23, 30);
    const auto dayInUTC = DailyQuote::quote(lateEvening, utc, three);
    const auto nextDay = DailyQuote::quote(lateEvening + 86400, utc, three);
    EXPECT_EQ(DailyQuote::quote(lateEvening, kolkata, three), nextDay);
    EXPECT_NE(dayInUTC, nextDay);

    // The quote changes at local midnight, not at midnight UTC (19:00 or 20:00 in
    // New York), and a day shortened by the change to summer time is still one day.
    EXPECT_EQ(textOf(newYork.date(2024, 3, 9, 18), newYork), textOf(newYork.date(2024, 3, 9, 21), newYork));
    EXPECT_NE(textOf(newYork.date(2024, 3, 9, 23, 59, 59), newYork),
              textOf(newYork.date(2024, 3, 10, 0, 0, 0), newYork));
    const std::string saturday = textOf(newYork.date(2024, 3, 9, 12), newYork);
    const std::string sunday = textOf(newYork.date(2024, 3, 10, 12), newYork);
    const std::string monday = textOf(newYork.date(2024, 3, 11, 12), newYork);
    EXPECT_EQ(textOf(newYork.date(2024, 3, 9, 12) + 86400, newYork), sunday);
    EXPECT_EQ(std::set<std::string>({saturday, sunday, monday}).size(), 3u);
}

TEST(DailyQuoteTest, AnEmptyListHasNoQuote) {
    EXPECT_EQ(DailyQuote::quote(Instant(0), calendarIn("UTC"), {}), std::nullopt);
}

TEST(DailyQuoteTest, TheTickerItemQuotesTheTextAndNamesTheAuthor) {
    TickerItem expected;
    expected.id = "quote-of-the-day";
    expected.source = "app";
    expected.category = "quote";
    expected.group = TickerItem::Group::background;
    expected.text.line = {{"\u201CKeep your eye on the ball.\u201D", TextSegment::Emphasis::primary},
                          {" The coach", TextSegment::Emphasis::secondary}};
    expected.text.label = "Today";
    expected.text.value = "\u201CKeep your eye on the ball.\u201D";
    expected.updatedAt = Instant(0);
    EXPECT_EQ((DailyQuote{"Keep your eye on the ball.", "The coach"}.tickerItem()), expected);

    // An author without a name still leaves the space.
    const TickerItem anonymous = DailyQuote{"Text", ""}.tickerItem();
    ASSERT_EQ(anonymous.text.line.size(), 2u);
    EXPECT_EQ(anonymous.text.line[1], (TextSegment{" ", TextSegment::Emphasis::secondary}));
}

TEST(DailyQuoteTest, RecordsNeedBothKeys) {
    EXPECT_EQ(decodeJson<DailyQuote>(R"({"author":"B","text":"A","extra":1})"), (DailyQuote{"A", "B"}));
    EXPECT_THROW(decodeJson<DailyQuote>(R"({"text":"A"})"), DecodeError);
    EXPECT_THROW(decodeJson<DailyQuote>(R"({"text":"A","author":null})"), DecodeError);
    EXPECT_EQ(decodeJson<DailyQuote>(encodeJson(DailyQuote{"A", "B"})), (DailyQuote{"A", "B"}));
}

TEST(DailyQuoteTest, AFileThatIsNotAListOfQuotesLoadsAsNone) {
    testing::TemporaryFolder folder;
    struct Row {
        const char* name;
        const char* bytes; // none: no file
        std::vector<DailyQuote> quotes;
    };
    const Row rows[] = {
        {"two quotes", R"([{"text":"A","author":"B"},{"text":"C","author":""}])", {{"A", "B"}, {"C", ""}}},
        {"an empty list", "[]", {}},
        {"no file", nullptr, {}},
        {"not JSON", "[{\"text\":", {}},
        {"an object", R"({"text":"A","author":"B"})", {}},
        {"a quote without its author", R"([{"text":"A","author":"B"},{"text":"C"}])", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = std::string(row.name) + ".json";
        if (row.bytes)
            folder.write(name, row.bytes);
        EXPECT_EQ(DailyQuote::load(folder / name), row.quotes);
    }
    EXPECT_EQ(DailyQuote::load(folder.path()), std::vector<DailyQuote>());
}

// The quotes the program ships: enough for two months without a repeat, each
// short enough for the strip, none quoted twice, none in quotation marks of its own.
TEST(DailyQuoteTest, TheShippedQuotesReadAndFitTheStrip) {
    const auto file = Resources::locate(DailyQuote::resourceName);
    ASSERT_TRUE(file);
    std::ifstream in(*file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto quotes = decodeJson<std::vector<DailyQuote>>(bytes);
    EXPECT_GE(quotes.size(), 60u);
    std::set<std::string> texts;
    for (const auto& quote : quotes) {
        SCOPED_TRACE(quote.text);
        EXPECT_FALSE(quote.text.empty());
        EXPECT_LE(quote.text.size(), 90u);
        EXPECT_FALSE(quote.author.empty());
        EXPECT_EQ(quote.text.find('"'), std::string::npos);
        EXPECT_EQ(quote.text.find("\u201C"), std::string::npos);
        EXPECT_TRUE(texts.insert(quote.text).second) << "repeated";
    }
}

} // namespace
} // namespace corvane
