/*
 * These tests cover the quote as a value and as an item of the engine: its JSON form, equality and
 * hash, its activity, and the changes it reports. Most start from the complete fields that `itc`
 * returns, alter one or two and build a fresh quote from them. Changes are found by asking the
 * newer quote about the older one. Both are reduced to whole percents of their own previous close,
 * and a further step away from zero, or to the other side of it, is reported.
 */
#include "markets/Quote.h"

#include "engine/base/Numbers.h"
#include "markets/MarketVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace corvane {
namespace {

Quote::Fields itc() {
    return Quote::Fields{
        .id = "upstox:ITC",
        .symbol = "ITC",
        .name = "ITC",
        .price = 431.25,
        .previousClose = 425.0,
        .state = MarketState::open,
        .decimals = 2,
        .updatedAt = Instant(7.5e8),
        .source = "upstox",
        .opensAt = std::nullopt,
        .priority = 11,
    };
}

// A quote of ITC whose move from a previous close of 100 is `percent`.
Quote movedBy(double percent) {
    auto fields = itc();
    // With a previous close of 100, the difference in price is itself the percentage: 1.2 gives a
    // price of 101.2.
    fields.previousClose = 100;
    fields.price = 100 + percent;
    return Quote(fields);
}

TEST(MarketState, RawTextsAndJSON) {
    EXPECT_EQ(rawValue(MarketState::open), "open");
    EXPECT_EQ(rawValue(MarketState::preOpen), "preOpen");
    EXPECT_EQ(rawValue(MarketState::closed), "closed");
    EXPECT_EQ(decodeJson<MarketState>(R"("preOpen")"), MarketState::preOpen);
    EXPECT_EQ(encodeJson(MarketState::closed), R"("closed")");
    // The JSON text must match exactly, in case as well. The hyphenated form belongs to the source
    // state `market.pre-open`, not to this enum.
    EXPECT_THROW(decodeJson<MarketState>(R"("pre-open")"), DecodeError);
    EXPECT_THROW(decodeJson<MarketState>(R"("Open")"), DecodeError);
}

TEST(Quote, JSONKeepsEveryFieldAndLeavesOutAnAbsentOpening) {
    const Quote open(itc());
    const std::string text = encodeJson(open);
    // The keys have a fixed order, and whole doubles keep their `.0` while the integers have none.
    // With no opening the key is left out, not written as null.
    EXPECT_EQ(text,
              R"({"id":"upstox:ITC","symbol":"ITC","name":"ITC","price":431.25,"previousClose":425.0,)"
              R"("state":"open","decimals":2,"updatedAt":750000000.0,"source":"upstox","priority":11})");
    EXPECT_EQ(decodeJson<Quote>(text), open);

    auto fields = itc();
    fields.state = MarketState::closed;
    fields.opensAt = Instant(7.5e8 + 3600);
    const Quote closed(fields);
    const std::string closedText = encodeJson(closed);
    EXPECT_NE(closedText.find(R"("opensAt":750003600.0)"), std::string::npos);
    EXPECT_EQ(decodeJson<Quote>(closedText), closed);

    // A null opening reads as none; every other key is required.
    Json document = toJson(open);
    document["opensAt"] = nullptr;
    EXPECT_EQ(decodeJson<Quote>(document.dump()), open);
    for (const char* key : {"id", "symbol", "name", "price", "previousClose", "state", "decimals",
                            "updatedAt", "source", "priority"}) {
        SCOPED_TRACE(key);
        // A fresh copy for each key, so that exactly one is missing at a time and the error must
        // name that one.
        Json lacking = toJson(open);
        lacking.erase(key);
        try {
            decodeJson<Quote>(lacking.dump());
            // Records the failure without leaving the test, so the remaining keys are still tried.
            ADD_FAILURE() << "decoded without " << key;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.description(), std::string("missing ") + key + " at ");
        }
    }
    Json fractional = toJson(open);
    // A fractional count of decimals is refused, not cut down to 2.
    fractional["decimals"] = 2.5;
    EXPECT_THROW(decodeJson<Quote>(fractional.dump()), DecodeError);
}

TEST(Quote, ItemContract) {
    const Quote quote(itc());
    EXPECT_EQ(quote.id(), "upstox:ITC");
    EXPECT_EQ(quote.source(), SourceID("upstox"));
    EXPECT_EQ(quote.category(), ItemCategory("markets"));
    EXPECT_EQ(quote.priority(), 11);
    EXPECT_FALSE(quote.showsStatusDot());
    EXPECT_EQ(quote.updatedAt(), Instant(7.5e8));
    EXPECT_TRUE(quote.tags().empty());
    EXPECT_FALSE(quote.isKnownStale());
    ASSERT_TRUE(quote.link().has_value());
    EXPECT_EQ(quote.link()->string(), "https://www.google.com/search?q=ITC%20share%20price");

    auto reliance = itc();
    // Only the name changes here, which shows that the link searches for the name and not the
    // symbol. Spaces are written as %20.
    reliance.name = "Reliance Industries";
    EXPECT_EQ(Quote(reliance).link()->string(),
              "https://www.google.com/search?q=Reliance%20Industries%20share%20price");
}

TEST(Quote, ActivityAndSourceStateFollowTheMarket) {
    const Instant opening(7.5e8 + 900);
    struct Row {
        const char* name;
        MarketState state;
        std::optional<Instant> opensAt;
        Activity activity;
        SourceState sourceState;
    };
    // An open market is live and its `opensAt` is ignored. In the other states an opening makes
    // the quote scheduled for that instant, and a closed quote without one falls back to
    // reference. The source state depends on the market state alone.
    const Row rows[] = {
        {"open", MarketState::open, std::nullopt, Activity::live(), "market.open"},
        {"open whatever opensAt holds", MarketState::open, opening, Activity::live(), "market.open"},
        {"pre-open with its opening", MarketState::preOpen, opening, Activity::scheduled(opening),
         "market.pre-open"},
        {"closed with its pre-open", MarketState::closed, opening, Activity::scheduled(opening),
         "market.closed"},
        {"closed without", MarketState::closed, std::nullopt, Activity::reference(), "market.closed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto fields = itc();
        fields.state = row.state;
        fields.opensAt = row.opensAt;
        const Quote quote(fields);
        EXPECT_EQ(quote.activity(), row.activity);
        EXPECT_EQ(quote.sourceState(), row.sourceState);
    }
    EXPECT_EQ(sourceState::marketPreOpen, SourceState("market.pre-open"));
    EXPECT_EQ(changeKind::priceMove, ChangeKind("market.price-move"));
}

TEST(Quote, EqualAndHashedOverEveryField) {
    const Quote base(itc());
    // Each edit alters one field to a value that differs from `itc`. A field added to `Quote`
    // needs a row here, or leaving it out of the comparison would go unnoticed.
    const std::vector<std::pair<const char*, void (*)(Quote::Fields&)>> edits{
        {"id",
         [](Quote::Fields& f) {
             f.id = "demo-markets:ITC";
         }},
        {"symbol",
         [](Quote::Fields& f) {
             f.symbol = "ITC (BSE)";
         }},
        {"name",
         [](Quote::Fields& f) {
             f.name = "ITC Ltd";
         }},
        {"price",
         [](Quote::Fields& f) {
             f.price = 431.3;
         }},
        {"previousClose",
         [](Quote::Fields& f) {
             f.previousClose = 0;
         }},
        {"state",
         [](Quote::Fields& f) {
             f.state = MarketState::preOpen;
         }},
        {"decimals",
         [](Quote::Fields& f) {
             f.decimals = 1;
         }},
        {"updatedAt",
         [](Quote::Fields& f) {
             f.updatedAt = Instant(1);
         }},
        {"source",
         [](Quote::Fields& f) {
             f.source = "demo-markets";
         }},
        {"opensAt",
         [](Quote::Fields& f) {
             f.opensAt = Instant(7.5e8);
         }},
        {"priority",
         [](Quote::Fields& f) {
             f.priority = 10;
         }},
    };
    // The two equal quotes collapse into one entry, which requires them to hash alike.
    std::unordered_set<Quote> set{base, Quote(itc())};
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        auto fields = itc();
        edit(fields);
        const Quote other(fields);
        EXPECT_NE(other, base);
        EXPECT_FALSE(other.isEqual(base));
        set.insert(other);
    }
    EXPECT_TRUE(base.isEqual(Quote(itc())));
    // Eleven edits and the base make 12 entries, so no edited quote equals the base or another
    // edited one.
    EXPECT_EQ(set.size(), edits.size() + 1);
}

TEST(Quote, ChangeAndPercentOfThePreviousClose) {
    auto fields = itc();
    fields.price = 110;
    fields.previousClose = 100;
    EXPECT_DOUBLE_EQ(Quote(fields).change(), 10);
    EXPECT_DOUBLE_EQ(Quote(fields).changePercent(), 10);
    fields.previousClose = 0;
    EXPECT_DOUBLE_EQ(Quote(fields).change(), 110);
    // The change is still the full 110, but without a previous close the percentage is defined as
    // 0 instead of being divided by zero.
    EXPECT_EQ(Quote(fields).changePercent(), 0);
}

TEST(Quote, PriceMovesRaiseAChangeAtEachNewWholePercent) {
    struct Row {
        const char* name;
        double before;
        double after;
        std::optional<std::string> title;
    };
    // Percentages are cut toward zero, so 1.9 counts as 1 and -0.99 as 0. A change needs a whole
    // percent other than 0 that is either on the other side or further out than before: -2.5 to
    // -1.5 goes from -2 to -1 and stays silent, while 1.2 to -1.1 goes from 1 to -1 and reports. A
    // jump over several percents, from 2 to 14, gives one change that names the last.
    const Row rows[] = {
        {"+0.9 to +1.2 crosses 1", 0.9, 1.2, "UP 1%"},
        {"+1.2 to +1.9 stays within 1", 1.2, 1.9, std::nullopt},
        {"+1.2 to -1.1 flips side", 1.2, -1.1, "DOWN 1%"},
        {"+1.5 to +2.0 crosses 2", 1.5, 2.0, "UP 2%"},
        {"+0.4 to -0.4 is under a percent", 0.4, -0.4, std::nullopt},
        {"-0.5 to -1.5 falls past 1", -0.5, -1.5, "DOWN 1%"},
        {"-2.5 to -1.5 recovers", -2.5, -1.5, std::nullopt},
        {"+3.2 to +1.1 falls back", 3.2, 1.1, std::nullopt},
        {"0 to +1 exactly", 0, 1, "UP 1%"},
        {"0 to -0.99", 0, -0.99, std::nullopt},
        {"-1.2 to +1.2 flips up", -1.2, 1.2, "UP 1%"},
        {"+1.0 to +1.0 unchanged", 1.0, 1.0, std::nullopt},
        {"+2 to +14.7 jumps", 2, 14.7, "UP 14%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto changes = movedBy(row.after).changes(movedBy(row.before));
        if (!row.title) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].title, row.title);
    }
}

TEST(Quote, PriceMoveChangeNamesTheItemAndItsPrice) {
    auto before = itc();
    before.previousClose = 425;
    // 3 over 425 is 0.7 %, a whole percent of 0, so the later 1.47 % crosses 1.
    before.price = 428;
    auto after = before;
    after.price = 431.25; // +1.47 %
    const auto changes = Quote(after).changesSinceAny(Quote(before));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (ItemChange{.itemID = "upstox:ITC",
                                      .kind = "market.price-move",
                                      .isMajor = false,
                                      .title = "UP 1%",
                                      .summary = "ITC 431.25"}));

    // The summary's price is machine-formatted: no grouping, a point.
    auto nifty = itc();
    nifty.symbol = "NIFTY";
    nifty.previousClose = 24000;
    // 512.5 over 24000 is 2.14 %, hence UP 2%. The two decimals in the summary come from the
    // quote's `decimals`, which `itc` sets to 2.
    nifty.price = 24512.5;
    auto earlier = nifty;
    earlier.price = 24000;
    const auto niftyChanges = Quote(nifty).changes(Quote(earlier));
    ASSERT_EQ(niftyChanges.size(), 1u);
    EXPECT_EQ(niftyChanges[0].summary, "NIFTY 24512.50");
    EXPECT_EQ(niftyChanges[0].title, "UP 2%");
}

TEST(Quote, BrokenPercentsRaiseNoChange) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        double price;
        double previousClose;
    };
    // Each row makes the percentage infinite or not a number. In the third, minus infinity is
    // divided by infinity; in the last, 100 divided by the smallest double overflows.
    const Row broken[] = {
        {"infinite price", infinity, 100},
        {"price not a number", nan, 100},
        {"infinite previous close", 100, infinity},
        {"previous close not a number", 100, nan},
        {"denormal previous close overflows the percent", 100, 4.9e-324},
    };
    for (const auto& row : broken) {
        SCOPED_TRACE(row.name);
        auto fields = itc();
        fields.price = row.price;
        fields.previousClose = row.previousClose;
        const Quote odd(fields);
        EXPECT_TRUE(odd.changes(movedBy(0)).empty());
        // The broken quote is tried as the older side too, where a move to 5 % would otherwise
        // look like a crossing.
        EXPECT_TRUE(movedBy(5).changes(odd).empty());
    }

    // A percent far beyond 2^63 is still a finite move and is told as such.
    auto huge = itc();
    // The percentage is about 1e302, which no 64-bit integer can hold. The expected title is
    // therefore computed in doubles and written out in full, at more than 300 characters.
    huge.previousClose = 1e-300;
    huge.price = 1;
    const auto changes = Quote(huge).changes(movedBy(0));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].title, "UP " + formatFixed(std::trunc(Quote(huge).changePercent()), 0) + "%");
    EXPECT_GT(changes[0].title->size(), 300u);

    // A previous close of 0 keeps the percent at 0.
    auto unknown = itc();
    unknown.previousClose = 0;
    unknown.price = 500;
    // Going from 3 to 0 is a step toward zero, so losing the previous close reports nothing.
    EXPECT_TRUE(Quote(unknown).changes(movedBy(3)).empty());
}

} // namespace
} // namespace corvane
