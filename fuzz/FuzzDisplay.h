#pragma once

#include "engine/base/Instant.h"
#include "engine/base/Locale.h"
#include "engine/base/Log.h"
#include "engine/base/TimeZone.h"
#include "engine/items/FormatContext.h"
#include "engine/items/LiveItem.h"
#include "engine/items/TickerComposer.h"
#include "engine/scheduling/SnapshotCache.h"

#include <vector>

namespace corvane::fuzzing {

// Log lines of the readers go nowhere, so the fuzzer's own output stays readable.
inline void silenceLog() {
    Log::setSink([](const LogRecord&) {});
}

// What the strip does with items read from outside: every item's texts, link and
// tags, the changes from each item to the one before it, the display list in a
// German locale across a daylight-saving zone, and that list as the cache file
// writes it.
inline void display(const std::vector<LiveItemPtr>& items, Instant now) {
    static const TimeZone zone = *TimeZone::named("Europe/Berlin");
    const FormatContext context(now, Locale("de_DE"), zone);
    for (size_t index = 0; index < items.size(); ++index) {
        const LiveItem& item = *items[index];
        (void)item.text(context);
        (void)item.link();
        (void)item.tags();
        (void)item.activity();
        (void)item.sourceState();
        if (index > 0)
            (void)item.changesSinceAny(*items[index - 1]);
    }
    CompositionInput input{.items = items, .context = context};
    const std::vector<TickerItem> list = TickerComposer::compose(input);
    (void)SnapshotCache::Saved{list, now}.toJson().dump();
}

} // namespace corvane::fuzzing
