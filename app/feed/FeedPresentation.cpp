/*
 * Both list functions return items in their given order and change stale flags in one direction,
 * from fresh to stale.
 */
#include "app/feed/FeedPresentation.h"

namespace corvane {

double FeedPresentation::staleLimit(RefreshMode mode) {
    switch (mode) {
    case RefreshMode::live:
        return 30;
    // Timed modes allow twice their interval: 2 x 60 = 120, 2 x 300 = 600, 2 x 900 = 1800.
    case RefreshMode::everyMinute:
        return 120;
    case RefreshMode::every5Minutes:
        return 600;
    case RefreshMode::every15Minutes:
        return 1800;
    case RefreshMode::manual:
        return 600;
    }
    return 600;
}

std::vector<TickerItem> FeedPresentation::cached(const SnapshotCache::Saved& saved,
                                                 const std::set<SourceID>& sources, RefreshMode mode,
                                                 Instant now) {
    // An age equal to the limit still passes: in live mode 30 s is accepted, 31 s is not.
    const bool tooOld = now - saved.savedAt > staleLimit(mode);
    std::vector<TickerItem> kept;
    for (const auto& item : saved.items)
        if (sources.contains(item.source))
            kept.push_back(item.stale(item.isStale || tooOld));
    return kept;
}

std::vector<TickerItem> FeedPresentation::items(std::vector<TickerItem> items, bool offline) {
    if (!offline)
        return items;
    for (auto& item : items)
        item = item.stale(true);
    return items;
}

} // namespace corvane
