#pragma once

#include "app/feed/ComposedFeed.h"
#include "app/feed/FeedPreferences.h"
#include "engine/items/FormatContext.h"
#include "engine/scheduling/FeedSnapshot.h"

#include <optional>
#include <string>

namespace corvane {

// Turns a scheduler snapshot into the display list: drops the items the user
// hid, marks favourites and followed codes, notes items whose data is late, and
// lets TickerComposer group, sort and format them. Pure; runs on any thread (the
// feed calls it in the scheduler's handler, once per snapshot).
class FeedComposer {
public:
    FeedComposer() = delete;

    // The notes appended to a delayed item's line, by its category.
    static constexpr std::string_view scoreDelayed = "Score delayed";
    static constexpr std::string_view priceDelayed = "Price delayed";
    static constexpr std::string_view delayed = "Delayed";

    // `context` none: the snapshot's date in the user's locale and time zone. Either
    // way its emphasis becomes the codes the follows pick out.
    static ComposedFeed compose(const FeedSnapshot& snapshot, std::optional<FormatContext> context,
                                const FeedPreferences& preferences);

    // The delay note of an item of `category`.
    static std::string delayNote(const ItemCategory& category);
};

} // namespace corvane
