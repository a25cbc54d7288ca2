/*
 * Pins the item shown in place of real ticker content, from its text to its recognition in a list.
 * The path is a short chain: message picks a sentence from the feed's state, or noSources picks
 * one from two flags; make wraps the sentence and an instant into an item; isPlaceholder later
 * recognises that item by its id.
 */
#include "app/window/PlaceholderItem.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace corvane {
namespace {

// A fixed instant, so updatedAt can be compared exactly and no clock is read.
constexpr Instant testNow(725760000.0);

TEST(PlaceholderItemTest, TheMessageFollowsTheFeedsState) {
    using State = FeedPresentation::State;
    const std::vector<std::pair<State, std::string_view>> rows{
        {State::loaded, "Nothing live right now"},
        {State::waiting, "Getting the latest…"},
        {State::offline, "Offline · waiting for a connection"},
        {State::failing, "Can't reach the data source · trying again"},
    };
    for (const auto& [state, message] : rows) {
        SCOPED_TRACE(message);
        EXPECT_EQ(PlaceholderItem::message(state), message);
    }
}

TEST(PlaceholderItemTest, WithoutSourcesTheTokenIsAskedForOnlyWhenPricesAloneAreWantedLive) {
    EXPECT_EQ(PlaceholderItem::noSources(false, true), "Add your Upstox token to see prices");
    // With the second flag unset, the first makes no difference to the sentence.
    EXPECT_EQ(PlaceholderItem::noSources(false, false), "Nothing to show · turn on sports or markets");
    EXPECT_EQ(PlaceholderItem::noSources(true, false), "Nothing to show · turn on sports or markets");
}

TEST(PlaceholderItemTest, TheItemIsTheMessageInSubduedTextLabelledWithTheProductsName) {
    const TickerItem item = PlaceholderItem::make("Offline · waiting for a connection", testNow);
    EXPECT_EQ(item.id, "placeholder");
    EXPECT_EQ(item.source, SourceID("app"));
    EXPECT_EQ(item.category, ItemCategory("app"));
    EXPECT_EQ(item.group, TickerItem::Group::background);
    EXPECT_FALSE(item.dot);
    EXPECT_EQ(item.text.line,
              (TextLine{{"Offline · waiting for a connection", TextSegment::Emphasis::secondary}}));
    EXPECT_EQ(item.text.label, "Lumaro");
    // The sentence is carried twice, as a styled segment in line and as plain text in value, and
    // the two must agree.
    EXPECT_EQ(item.text.value, "Offline · waiting for a connection");
    EXPECT_TRUE(item.text.details.empty());
    EXPECT_EQ(item.updatedAt, testNow);
    EXPECT_FALSE(item.isFavourite || item.isStale || item.isPromoted);
    EXPECT_FALSE(item.link);
}

TEST(PlaceholderItemTest, OnlyALoneItemWithItsIdIsThePlaceholder) {
    const TickerItem placeholder = PlaceholderItem::make("Nothing live right now", testNow);
    // A copy that differs in nothing but its id, so its rejection below can come only from that.
    TickerItem other = placeholder;
    other.id = "cricket-1";
    EXPECT_TRUE(PlaceholderItem::isPlaceholder({placeholder}));
    EXPECT_FALSE(PlaceholderItem::isPlaceholder({}));
    EXPECT_FALSE(PlaceholderItem::isPlaceholder({other}));
    // A placeholder beside another item does not count: the list must hold exactly one.
    EXPECT_FALSE(PlaceholderItem::isPlaceholder({placeholder, other}));
}

} // namespace
} // namespace corvane
