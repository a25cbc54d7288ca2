#include "app/window/PlaceholderItem.h"

namespace corvane {

TickerItem PlaceholderItem::make(std::string_view message, Instant now) {
    TickerItem item;
    item.id = std::string(id);
    item.source = SourceID(source);
    item.category = ItemCategory(category);
    item.group = TickerItem::Group::background;
    item.text.line = {TextSegment(std::string(message), TextSegment::Emphasis::secondary)};
    item.text.label = std::string(label);
    item.text.value = std::string(message);
    item.updatedAt = now;
    return item;
}

// The size is tested first, so an empty list never reaches front(); a placeholder among other
// items does not count.
bool PlaceholderItem::isPlaceholder(const std::vector<TickerItem>& items) {
    return items.size() == 1 && items.front().id == id;
}

std::string_view PlaceholderItem::message(FeedPresentation::State state) {
    switch (state) {
    case FeedPresentation::State::loaded:
        return nothingLive;
    case FeedPresentation::State::waiting:
        return gettingLatest;
    case FeedPresentation::State::offline:
        return offline;
    case FeedPresentation::State::failing:
        return failing;
    }
    // Reached only by a value outside the named states, which reads like a loaded feed with no
    // items.
    return nothingLive;
}

// Demo mode rules out the token message even with markets on.
std::string_view PlaceholderItem::noSources(bool demoMode, bool showMarkets) {
    return !demoMode && showMarkets ? addToken : nothingToShow;
}

} // namespace corvane
