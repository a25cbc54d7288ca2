// The compositor's work per frame on a scrolling row, without a window: flatten
// 40 sliding item layers for a media time and find what changed since the
// previous frame, then paint the damage into an image.
#include "bench/ScrollingRow.h"
#include "platform/compositor/DisplayList.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace corvane {
namespace {

using bench::ensureApplication;
using Row = bench::ScrollingRow;
constexpr double stripWidth = Row::stripWidth;
constexpr double stripHeight = Row::stripHeight;

void flattenAndDiff(benchmark::State& state) {
    ensureApplication();
    Row row;
    PaintCache cache;
    double time = 2;
    DisplayList previous = DisplayList::build(*row.root, time, {stripWidth, stripHeight}, 1, cache);
    for (auto _ : state) {
        time += 1.0 / 40;
        DisplayList list = DisplayList::build(*row.root, time, {stripWidth, stripHeight}, 1, cache);
        benchmark::DoNotOptimize(list.damageSince(previous, cache));
        previous = std::move(list);
    }
}
BENCHMARK(flattenAndDiff);

void paintStrip(benchmark::State& state) {
    ensureApplication();
    Row row;
    PaintCache cache;
    QImage target(static_cast<int>(stripWidth), static_cast<int>(stripHeight), QImage::Format_RGB32);
    double time = 2;
    for (auto _ : state) {
        time += 1.0 / 40;
        const DisplayList list = DisplayList::build(*row.root, time, {stripWidth, stripHeight}, 1, cache);
        QPainter painter(&target);
        list.paint(painter, QRegion(target.rect()), Qt::black);
    }
}
BENCHMARK(paintStrip);

} // namespace
} // namespace corvane

BENCHMARK_MAIN();
