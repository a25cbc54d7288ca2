// The F1 API's documents (calendar, results, both standings tables) read as each
// of them, mapped at a fixed moment, and shown.

#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "sports/items/SportEventItem.h"
#include "sports/items/StandingsItem.h"
#include "sports/providers/jolpica/JolpicaMapper.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    // Race weekend of the 2024 calendar fixture: the Bahrain race is on.
    static const Instant now = *Instant::fromISO8601("2024-03-02T16:00:00Z");
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::vector<LiveItemPtr> items;

    std::optional<Standings::NextEvent> next;
    try {
        const std::vector<Jolpica::Race> races = JolpicaMapper::races(body);
        for (const auto& race : races) {
            (void)JolpicaMapper::sessions(race);
            (void)JolpicaMapper::date(race.date, race.time);
            if (!race.results)
                continue;
            // result() measures gaps against the winner; here every car meets a full
            // race and an unknown one too.
            for (const auto& result : race.results->elements) {
                (void)JolpicaMapper::gap(result, 57);
                (void)JolpicaMapper::gap(result, std::nullopt);
            }
        }
        (void)JolpicaMapper::currentRound(races, now);
        (void)JolpicaMapper::wantsResult(races, now);
        next = JolpicaMapper::nextEvent(races, now);
        for (auto& event : JolpicaMapper::upcoming(races, now))
            items.push_back(SportEventItem::make(std::move(event)));
    } catch (const SourceError&) {
    }
    try {
        if (auto result = JolpicaMapper::result(body, now))
            items.push_back(SportEventItem::make(std::move(*result)));
    } catch (const SourceError&) {
    }
    for (auto table : {JolpicaMapper::Table::drivers, JolpicaMapper::Table::constructors}) {
        try {
            if (auto standings = JolpicaMapper::standings(table, body, next, now))
                items.push_back(StandingsItem::make(std::move(*standings)));
        } catch (const SourceError&) {
        }
    }
    try {
        (void)JolpicaMapper::entities(body);
    } catch (const SourceError&) {
    }
    fuzzing::display(items, now);
    return 0;
}
