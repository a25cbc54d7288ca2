// Hot paths of the engine: the snapshot cache writes and reads lists of display items.
#include "engine/TickerItem.h"

#include <benchmark/benchmark.h>

namespace corvane {
namespace {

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
        item.updatedAt = Instant(755000000.0 + static_cast<double>(i));
        item.link = Url::parse("https://example.com/match/" + std::to_string(i));
        out.push_back(std::move(item));
    }
    return out;
}

void encodeItems(benchmark::State& state) {
    const auto list = items(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeJson(list));
}
BENCHMARK(encodeItems)->Arg(40)->Arg(200);

void decodeItems(benchmark::State& state) {
    const std::string bytes = encodeJson(items(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJson<std::vector<TickerItem>>(bytes));
}
BENCHMARK(decodeItems)->Arg(40)->Arg(200);

} // namespace
} // namespace corvane

BENCHMARK_MAIN();
