// The compositor's work per frame on a scrolling row, without a window: flatten
// 40 sliding item layers for a media time and find what changed since the
// previous frame, then paint the damage into an image.
#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "platform/compositor/DisplayList.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace corvane {
namespace {

constexpr double stripWidth = 1440;
constexpr double stripHeight = 22;

struct Row {
    LayerPtr root = Layer::make();
    std::vector<std::unique_ptr<ItemLayer>> items;

    Row() {
        const QtTextRasterizer rasterizer;
        RenderCache renders(1, stripHeight, rasterizer);
        auto track = Layer::make();
        Transaction::withoutActions([&] {
            root->setFrame({0, 0, stripWidth, stripHeight});
            track->setFrame({0, 0, stripWidth, stripHeight});
            track->setMasksToBounds(true);
            root->addSublayer(track);
        });
        double x = 12;
        for (int i = 0; i < 40; ++i) {
            TickerItem item;
            item.id = "item-" + std::to_string(i);
            item.dot = i % 3 == 0 ? std::optional(StatusDot::live) : std::nullopt;
            item.text.line = {{"Team " + std::to_string(i) + " 245/3", TextSegment::Emphasis::primary},
                              {" · 45 ov", TextSegment::Emphasis::secondary}};
            const RenderedText text = renders.render(item.text.line, std::nullopt);
            auto layer = std::make_unique<ItemLayer>(item, text, text.size.width + 8, stripHeight, 1, true);
            const double width = layer->root()->bounds().width();
            Transaction::withoutActions([&] {
                layer->root()->setPosition({-width, stripHeight / 2});
                track->addSublayer(layer->root());
            });
            BasicAnimation scroll("position.x", x, -width, (width + x) / 40);
            scroll.beginTime = 1;
            scroll.fillMode = FillMode::both;
            scroll.removedOnCompletion = false;
            layer->root()->addAnimation(scroll, "scroll");
            x += width;
            items.push_back(std::move(layer));
        }
    }
};

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static auto* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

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
