// A scrolling strip as the row draws it: 40 item layers sliding left across a
// 1440-point window at 40 points per second, each moved by one linear animation
// for its whole trip, painted by the compositor into a real window; then the
// same strip paused for 3 s. Reports for both phases the process's CPU time per
// wall-clock second and the frames and paints it made, and the peak resident
// memory. Run it under an X server (see
// run-compositor-bench); it is not part of the test suite. With --paused the
// strip is paused from the start (for measuring an idle strip from outside).
//
//   corvane_bench_compositor [seconds] [--paused]
#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "engine/base/Numbers.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace corvane;

constexpr double stripWidth = 1440;
constexpr double stripHeight = 22;
constexpr double pointsPerSecond = 40;
constexpr int itemCount = 40;
constexpr double pausedSeconds = 3;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TickerItem item(int index) {
    using E = TextSegment::Emphasis;
    TickerItem item;
    item.id = "item-" + formatInteger(index);
    item.source = "demo";
    item.category = "sports";
    item.dot = index % 3 == 0 ? std::optional(StatusDot::live) : std::nullopt;
    item.text.line = {{"Team " + formatInteger(index) + " ", E::primary},
                      {formatInteger(100 + index * 7) + "/" + formatInteger(index % 10), E::primary},
                      {" · " + formatInteger(index % 50) + " ov", E::secondary},
                      {index % 2 ? " +1.2%" : " -0.4%", index % 2 ? E::positive : E::negative}};
    return item;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    double seconds = 10;
    bool startPaused = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--paused")
            startPaused = true;
        else
            seconds = std::max(1.0, parseDecimal(argv[i]).value_or(10));
    }

    LayerHostWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(static_cast<int>(stripWidth), static_cast<int>(stripHeight));
    window.compositor().setClearColor(Qt::black);
    window.show();
    const double scale = window.devicePixelRatioF();

    const QtTextRasterizer rasterizer;
    RenderCache renders(scale, stripHeight, rasterizer);
    auto track = Layer::make();
    std::vector<std::unique_ptr<ItemLayer>> layers;
    Transaction::withoutActions([&] {
        track->setFrame({0, 0, stripWidth, stripHeight});
        track->setMasksToBounds(true);
        window.rootLayer()->addSublayer(track);
    });
    // Back to back from 12 points inside the left edge, as a filled strip starts.
    double x = 12;
    const double now = track->localTime(currentMediaTime());
    for (int i = 0; i < itemCount; ++i) {
        const TickerItem shown = item(i);
        const RenderedText text = renders.render(shown.text.line, std::nullopt);
        auto layer = std::make_unique<ItemLayer>(shown, text, text.size.width + 8, stripHeight, scale, true);
        const double width = layer->root()->bounds().width();
        Transaction::withoutActions([&] {
            layer->root()->setPosition({-width, stripHeight / 2});
            track->addSublayer(layer->root());
        });
        BasicAnimation scroll("position.x", x, -width, (width + x) / pointsPerSecond);
        scroll.beginTime = now;
        scroll.fillMode = FillMode::both;
        scroll.removedOnCompletion = false;
        layer->root()->addAnimation(scroll, "scroll");
        x += width;
        layers.push_back(std::move(layer));
    }

    // Let the window come up and paint once before measuring.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    struct Phase {
        double wall = 0;
        double cpu = 0;
        uint64_t frames = 0;
        uint64_t paints = 0;
        uint64_t scrolls = 0;
    };
    const auto run = [&](double duration) {
        const auto frames = window.compositor().frameCount();
        const auto paints = window.compositor().paintCount();
        const auto scrolls = window.compositor().scrollCount();
        const double cpuStart = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(duration * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        return Phase{static_cast<double>(wall.nsecsElapsed()) / 1e9, cpuSeconds() - cpuStart,
                     window.compositor().frameCount() - frames, window.compositor().paintCount() - paints,
                     window.compositor().scrollCount() - scrolls};
    };
    const auto describe = [](const char* name, const Phase& phase) {
        return std::string(name) + ": wall " + formatFixed(phase.wall, 2) + " s, cpu " +
               formatFixed(phase.cpu, 3) + " s, " + formatFixed(100 * phase.cpu / phase.wall, 2) +
               " % of one core, frames " + formatInteger(static_cast<int64_t>(phase.frames)) + ", paints " +
               formatInteger(static_cast<int64_t>(phase.paints)) + " (" +
               formatInteger(static_cast<int64_t>(phase.scrolls)) + " by moving pixels)\n";
    };

    // Paused the way the row pauses: the track's time stops, nothing moves, and
    // no frames should run.
    const auto pause = [&] {
        Transaction::withoutActions([&] {
            const double p = currentMediaTime();
            track->setTimeOffset(track->localTime(p));
            track->setBeginTime(p);
            track->setSpeed(0);
        });
    };
    if (startPaused)
        pause();
    const Phase scrolling = run(seconds);
    pause();
    const Phase paused = run(pausedSeconds);

    const std::string report =
        "strip " + formatInteger(static_cast<int64_t>(stripWidth)) + " x " +
        formatInteger(static_cast<int64_t>(stripHeight)) + " pt at scale " + formatFixed(scale, 1) + ", " +
        formatInteger(itemCount) + " item layers at " + formatInteger(static_cast<int64_t>(pointsPerSecond)) +
        " pt/s\n" + describe("scrolling", scrolling) + describe("paused", paused) + "peak resident memory " +
        formatFixed(static_cast<double>(peakResidentKilobytes()) / 1024, 1) + " MiB\n";
    std::fputs(report.c_str(), stdout);
    return 0;
}
