#pragma once

#include "app/feed/FeedPresentation.h"
#include "engine/base/Instant.h"
#include "engine/items/TickerItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The one item the strip shows in place of an empty list: the program's own
// message in subdued text, labelled with the product's name. Pure; any thread.
struct PlaceholderItem {
    static constexpr std::string_view id = "placeholder";
    static constexpr std::string_view source = "app";
    static constexpr std::string_view category = "app";
    static constexpr std::string_view label = "Lumaro";

    // What the strip shows for an empty list in each state of the feed.
    static constexpr std::string_view nothingLive = "Nothing live right now";
    static constexpr std::string_view gettingLatest = "Getting the latest…";
    static constexpr std::string_view offline = "Offline · waiting for a connection";
    static constexpr std::string_view failing = "Can't reach the data source · trying again";
    // What it shows when the settings give no source at all.
    static constexpr std::string_view addToken = "Add your Upstox token to see prices";
    static constexpr std::string_view nothingToShow = "Nothing to show · turn on sports or markets";

    // The placeholder carrying `message`, updated at `now`: a background item
    // without a dot or a link whose line is the message alone.
    static TickerItem make(std::string_view message, Instant now);
    // Whether `items` is the placeholder: exactly one item, with the placeholder's id.
    static bool isPlaceholder(const std::vector<TickerItem>& items);

    // The message for an update without items in `state`.
    static std::string_view message(FeedPresentation::State state);
    // The message when the settings give no source: the token is missing when
    // only prices were asked for, live; else there is nothing asked for.
    static std::string_view noSources(bool demoMode, bool showMarkets);
};

} // namespace corvane
