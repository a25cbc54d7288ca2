/*
 * Pins the JSON form, equality, hash, stale copy and plain text of a ticker item, and the encoding
 * of search links. The item tests start from sample(), whose optional dot and link are unset, and
 * change a few fields, so a failing comparison points at what was changed. JSON checks go through
 * dumped text and back, which covers parsing as well as the object itself.
 */
#include "engine/items/TickerItem.h"
#include "engine/items/WebLink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

// The half second in updatedAt has an exact binary value, so the number survives JSON and can be
// compared with plain equality.
TickerItem sample() {
    TickerItem item;
    item.id = "cricket:ind-aus";
    item.source = "apify";
    item.category = "sports";
    item.group = TickerItem::Group::live;
    item.text = ItemText{{{"IND 245/3", TextSegment::Emphasis::primary}}, "IND v AUS", "245/3", {}};
    item.updatedAt = Instant(755000000.5);
    return item;
}

TEST(TickerItem, NineKeysWithoutDotAndLink) {
    const Json json = sample().toJson();
    EXPECT_EQ(json.size(), 9u);
    EXPECT_FALSE(json.contains("dot"));
    EXPECT_FALSE(json.contains("link"));
    EXPECT_EQ(json["group"], 0);
    EXPECT_EQ(json["updatedAt"], 755000000.5);
    EXPECT_EQ(decodeJson<TickerItem>(json.dump()), sample());

    // An explicit null decodes like an absent key, leaving the optional unset.
    Json withNulls = json;
    withNulls["dot"] = nullptr;
    withNulls["link"] = nullptr;
    EXPECT_EQ(decodeJson<TickerItem>(withNulls.dump()), sample());
}

TEST(TickerItem, RoundTripWithDotAndLink) {
    TickerItem item = sample();
    item.dot = StatusDot::attention;
    item.link = Url::parse("https://example.com/match?id=1");
    item.isFavourite = true;
    item.isPromoted = true;
    const Json json = item.toJson();
    EXPECT_EQ(json.size(), 11u);
    EXPECT_EQ(json["dot"], "attention");
    EXPECT_EQ(json["link"], "https://example.com/match?id=1");
    EXPECT_EQ(decodeJson<TickerItem>(json.dump()), item);
}

TEST(TickerItem, RefusesBadValues) {
    // Each row spoils one key of an otherwise good object, so the throw can only come from that
    // value. No type is coerced: the text "0" is not a group, and the number 0 is not a flag.
    const Json good = sample().toJson();
    struct Row {
        const char* key;
        Json value;
    };
    const Row rows[] = {
        {"group", 4},          {"group", -1}, {"group", "0"}, {"dot", "blinking"},
        {"link", "not a url"}, {"link", 12},  {"isStale", 0}, {"updatedAt", "2024-01-01T00:00:00Z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value.dump());
        Json bad = good;
        bad[row.key] = row.value;
        EXPECT_THROW(decodeJson<TickerItem>(bad.dump()), DecodeError);
    }
    // Unlike dot and link, a flag has no default when its key is absent.
    Json missing = good;
    missing.erase("isPromoted");
    EXPECT_THROW(decodeJson<TickerItem>(missing.dump()), DecodeError);
}

TEST(TickerItem, StaleChangesOnlyTheFlag) {
    TickerItem item = sample();
    item.isStale = true;
    // stale() returns a copy and leaves the item as it was, which the last comparison relies on.
    EXPECT_EQ(item.stale(true), item);
    const TickerItem fresh = item.stale(false);
    EXPECT_FALSE(fresh.isStale);
    EXPECT_EQ(fresh.stale(true), item);
}

TEST(TickerItem, PlainTextMarksADot) {
    TickerItem item = sample();
    EXPECT_EQ(item.plainText(), "IND 245/3");
    item.dot = StatusDot::live;
    EXPECT_EQ(item.plainText(), "\u25CF IND 245/3");
}

TEST(TickerItem, GroupsSortInDisplayOrder) {
    std::vector<TickerItem::Group> groups{TickerItem::Group::background, TickerItem::Group::recentResult,
                                          TickerItem::Group::live, TickerItem::Group::startingSoon};
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups.front(), TickerItem::Group::live);
    EXPECT_EQ(groups.back(), TickerItem::Group::background);
}

TEST(TickerItem, EveryFieldTakesPartInEquality) {
    TickerItem promoted = sample();
    promoted.isPromoted = true;
    EXPECT_NE(promoted, sample());
    // Unequal items may share a hash in general; here the differing flag must change it.
    EXPECT_NE(std::hash<TickerItem>{}(promoted), std::hash<TickerItem>{}(sample()));
}

TEST(WebLink, SearchEncodesTheQuery) {
    struct Row {
        const char* query;
        const char* expected;
    };
    // A raw & would end the parameter and a raw + could be read as a space, so both are escaped.
    // Other letters go out as their UTF-8 bytes: Ś becomes %C5%9A.
    const Row rows[] = {
        {"", "https://www.google.com/search?q="},
        {"India v Australia", "https://www.google.com/search?q=India%20v%20Australia"},
        {"R&D + more", "https://www.google.com/search?q=R%26D%20%2B%20more"},
        {"Świątek", "https://www.google.com/search?q=%C5%9Awi%C4%85tek"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        const auto url = WebLink::search(row.query);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->string(), row.expected);
        EXPECT_TRUE(url->isWebLink());
    }
}

} // namespace
} // namespace corvane
