/*
 * Builds the shared scene for the benchmarks: a root layer holding a clipped track, with the items
 * laid end to end inside it. Each item gets one linear slide, so a caller moves the row just by
 * asking for a later media time. Call ensureApplication before constructing a row, since text is
 * rendered in the constructor.
 */
#pragma once

// What the layer benchmarks share: the Qt application they need and a
// scrolling row of 40 item layers.
#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"

#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

namespace corvane::bench {

// The application the rasteriser needs, on the offscreen platform.
inline void ensureApplication() {
    // Static because QGuiApplication keeps a reference to argc and needs argv for its whole life.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Runs once however often it is called; the platform variable must be set before the
    // application is constructed.
    static auto* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// 40 item layers crossing a 1440 × 22 strip at 40 pt/s from media time 1,
// drawn at `scale`; the strip's bottom edge is `y` above the root's.
struct ScrollingRow {
    static constexpr double stripWidth = 1440;
    static constexpr double stripHeight = 22;
    static constexpr double speed = 40;

    LayerPtr root = Layer::make();
    std::vector<std::unique_ptr<ItemLayer>> items;

    explicit ScrollingRow(double scale = 1, Size rootSize = {stripWidth, stripHeight}, double y = 0) {
        const QtTextRasterizer rasterizer;
        RenderCache renders(scale, stripHeight, rasterizer);
        auto track = Layer::make();
        Transaction::withoutActions([&] {
            root->setFrame({0, 0, rootSize.width, rootSize.height});
            track->setFrame({0, y, stripWidth, stripHeight});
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
            auto layer =
                std::make_unique<ItemLayer>(item, text, text.size.width + 8, stripHeight, scale, true);
            const double width = layer->root()->bounds().width();
            Transaction::withoutActions([&] {
                layer->root()->setPosition({-width, stripHeight / 2});
                track->addSublayer(layer->root());
            });
            // Duration grows with distance, so all items share one speed and keep their spacing:
            // 100 pt wide at x = 12 travels 112 pt in 2.8 s.
            BasicAnimation scroll("position.x", x, -width, (width + x) / speed);
            scroll.beginTime = 1;
            // Holds the start position before media time 1 and the end position after the slide.
            scroll.fillMode = FillMode::both;
            scroll.removedOnCompletion = false;
            layer->root()->addAnimation(scroll, "scroll");
            // The next item starts where this one ends.
            x += width;
            items.push_back(std::move(layer));
        }
    }
};

} // namespace corvane::bench
