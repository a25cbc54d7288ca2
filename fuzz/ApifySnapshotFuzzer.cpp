// The scores snapshot as the collector's host or the key-value store serves it:
// read, mapped at a fixed moment, and shown.

#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "sports/items/SportEventItem.h"
#include "sports/items/StandingsItem.h"
#include "sports/providers/apify/ApifyMapper.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    // Half a minute after the test fixture was written, so its feeds read as healthy.
    static const Instant now = *Instant::fromISO8601("2024-03-09T14:00:30Z");
    Apify::Snapshot snapshot;
    try {
        snapshot = ApifyMapper::snapshot(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const SourceError&) {
        return 0;
    }
    std::vector<LiveItemPtr> items;
    for (auto& event : ApifyMapper::events(snapshot, now))
        items.push_back(SportEventItem::make(std::move(event)));
    for (auto& table : ApifyMapper::standings(snapshot, now))
        items.push_back(StandingsItem::make(std::move(table)));
    (void)ApifyMapper::status(snapshot, {Sport::cricket, Sport::tennis, Sport::football, Sport::f1});
    fuzzing::display(items, now);
    return 0;
}
