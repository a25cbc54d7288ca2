// Hot paths of the engine: the snapshot cache writes and reads lists of display
// items, and every snapshot is composed into the display order.
#include "engine/items/TickerComposer.h"
#include "engine/items/TickerItem.h"

#include <benchmark/benchmark.h>

namespace corvane {
namespace {

// Builds items that differ only in id, update time and link, so the work grows evenly with the
// count.
std::vector<TickerItem> items(size_t count) {
    std::vector<TickerItem> out;
    for (size_t i = 0; i < count; ++i) {
        TickerItem item;
        item.id = "item-" + std::to_string(i);
        item.source = "apify";
        item.category = "sports";
        item.group = TickerItem::Group::live;
        item.dot = StatusDot::live;
        item.text = ItemText{{{"IND 245/3", TextSegment::Emphasis::primary},
                              {" · ", TextSegment::Emphasis::secondary},
                              {"need 66 off 45", TextSegment::Emphasis::primary}},
                             "IND v AUS",
                             "245/3",
                             {{{"Kohli 88*", TextSegment::Emphasis::primary}}}};
        // Every item gets its own time, one step after the item before it.
        item.updatedAt = Instant(755000000.0 + static_cast<double>(i));
        item.link = Url::parse("https://example.com/match/" + std::to_string(i));
        out.push_back(std::move(item));
    }
    return out;
}

void encodeItems(benchmark::State& state) {
    // Built before the loop, so only the encoding is timed.
    const auto list = items(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeJson(list));
}
BENCHMARK(encodeItems)->Arg(40)->Arg(200);

void decodeItems(benchmark::State& state) {
    // The input is what encodeJson writes for the same items, so both directions are measured on
    // the same data.
    const std::string bytes = encodeJson(items(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJson<std::vector<TickerItem>>(bytes));
}
BENCHMARK(decodeItems)->Arg(40)->Arg(200);

// A shown item as a source hands it over: text built on request.
struct BenchItem : ValueLiveItem<BenchItem> {
    // Serves as the id and also as the first part of the text.
    std::string key;
    Activity state;
    Instant updated;

    BenchItem(std::string key, Activity state, Instant updated)
        : key(std::move(key))
        , state(std::move(state))
        , updated(updated) {}

    std::string id() const override { return key; }
    SourceID source() const override { return "apify"; }
    ItemCategory category() const override { return "sports"; }
    Activity activity() const override { return state; }
    SourceState sourceState() const override { return "sport.live"; }
    Instant updatedAt() const override { return updated; }
    // Builds the line anew on every call and ignores the context, so the cost of making text
    // counts wherever composing asks for it.
    ItemText text(const FormatContext&) const override {
        LineBuilder line;
        line.primary(key);
        line.secondary(" \u00B7 ");
        line.primary("245/3");
        return ItemText{line.take(), key, "245/3", {}};
    }
    // Reports no changes, whatever the earlier item was.
    std::vector<ItemChange> changes(const BenchItem&) const { return {}; }
    bool operator==(const BenchItem&) const = default;
};

// Composes one fixed input over and over. The input is filled before the timed loop, and its times
// are all relative to a constant now, so runs do not depend on the clock.
void composeItems(benchmark::State& state) {
    const Instant now(755000000.0);
    CompositionInput input{{}, FormatContext(now, Locale::posix(), TimeZone::utc()), {}, {}, {}, {}, {}, {}};
    const auto count = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < count; ++i) {
        const std::string id = "item-" + std::to_string(i);
        // The four kinds of activity take turns. Item 5 is scheduled at now + 3000 and item 6
        // finished at now - 360.
        const Activity activity = i % 4 == 0   ? Activity::live()
                                  : i % 4 == 1 ? Activity::scheduled(now + static_cast<double>(i) * 600)
                                  : i % 4 == 2 ? Activity::finished(now - static_cast<double>(i) * 60)
                                               : Activity::reference();
        input.items.push_back(std::make_shared<const BenchItem>(id, activity, now - static_cast<double>(i)));
        // The marks fall on different multiples, so they combine in varied ways: of 40 items 8
        // have a last change, 5 are favourites and 4 carry a note. Item 0 alone has all three, as
        // the next common multiple, 495, lies beyond the largest count of 200.
        if (i % 5 == 0)
            input.lastChange[id] = now - static_cast<double>(i % 7);
        if (i % 9 == 0)
            input.favourites.insert(id);
        if (i % 11 == 0)
            input.delayedNotes[id] = "Score delayed";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TickerComposer::compose(input));
}
BENCHMARK(composeItems)->Arg(40)->Arg(200);

} // namespace
} // namespace corvane

BENCHMARK_MAIN();
