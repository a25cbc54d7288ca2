// The panel list at scale 2: making its plan and layers for 60 rows and
// drawing its first frame, with an empty text cache each time; and a frame of
// scrolling (a wheel's line, or one device pixel) as the compositor shows it on
// an X server (flatten, find what changed and what only slid, paint the rest),
// beside a frame of the scrolling strip at the same scale.
#include "app/panel/PanelRenderer.h"
#include "bench/ScrollingRow.h"
#include "platform/compositor/DisplayList.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;
using bench::ensureApplication;

constexpr double scale = 2;
constexpr QSizeF windowSize(760, 420);
// A wheel's line, as the notch view turns it into points.
constexpr double wheelStep = 12;

// 40 sports rows (every fourth live with two detail groups) and 20 market rows.
std::vector<PanelRow> sixtyRows() {
    using Group = TickerItem::Group;
    const Group groups[] = {Group::live, Group::startingSoon, Group::recentResult, Group::background};
    std::vector<PanelRow> rows;
    for (int i = 0; i < 40; ++i) {
        PanelRow row;
        row.id = "sports:" + std::to_string(i);
        row.title = "Team " + std::to_string(i);
        row.group = groups[i % 4];
        row.dot = i % 4 == 3 ? std::nullopt : std::optional(StatusDot::live);
        row.line = {{"Team " + std::to_string(i) + " 245/3", E::primary}, {" · 45 ov", E::secondary}};
        if (row.group == Group::live)
            row.details = {{{"RR 5.4", E::secondary}}, {{"Need 20 off 30", E::primary}}};
        row.category = "sports";
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < 20; ++i) {
        PanelRow row;
        row.id = "upstox:" + std::to_string(i);
        row.title = "SYM" + std::to_string(i);
        row.line = {{row.title, E::primary}};
        row.value = {{std::to_string(1000 + i) + ".05", E::primary}, {" +1.2%", E::positive}};
        row.category = "markets";
        row.group = Group::live;
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<std::string> footer{"Demo · scripted data, not live", "Data: ESPN · Upstox"};

// Frames as the compositor shows them on an X server: what only slid by whole
// device pixels is moved there, the rest of the damage is painted.
class Frames {
public:
    explicit Frames(const Layer& root)
        : m_root(root)
        , m_target((windowSize * scale).toSize(), QImage::Format_RGB32) {
        m_target.setDevicePixelRatio(scale);
    }

    void show(double mediaTime) {
        DisplayList list = DisplayList::build(m_root, mediaTime, windowSize, scale, m_cache);
        QRegion painted = list.devicePixels(QRectF(QPointF(0, 0), windowSize));
        if (m_previous) {
            painted = list.devicePixelRegion(list.damageSince(*m_previous, m_cache));
            if (!painted.isEmpty())
                if (const auto slide = list.scrollSince(*m_previous, m_cache))
                    painted -= slide->area;
        }
        // As the X server's presenter paints: each rectangle under a clip of its own.
        QPainter painter(&m_target);
        for (const QRect& rect : painted) {
            const QRect logical = list.logicalPixels(rect);
            painter.setClipRect(logical);
            list.paint(painter, QRegion(logical), Qt::black);
        }
        m_previous = std::move(list);
    }

private:
    const Layer& m_root;
    QImage m_target;
    PaintCache m_cache;
    std::optional<DisplayList> m_previous;
};

// The panel, open, at the top of a 760 × 420 window.
struct OpenPanel {
    QtTextRasterizer text;
    LayerPtr root = Layer::make();
    std::unique_ptr<PanelRenderer> panel = std::make_unique<PanelRenderer>(text);

    OpenPanel() {
        Transaction::withoutActions([&] {
            root->setFrame({0, 0, windowSize.width(), windowSize.height()});
            panel->layer()->setFrame(root->bounds());
            root->addSublayer(panel->layer());
        });
        const Size size = panel->update(sixtyRows(), footer);
        panel->configure({30, windowSize.height() - 10 - size.height, size.width, size.height}, scale);
        panel->setVisible(true, false);
    }
};

void panelFirstFrame(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        OpenPanel open;
        Frames frames(*open.root);
        frames.show(1);
    }
}
BENCHMARK(panelFirstFrame)->Unit(benchmark::kMillisecond);

// Scrolling up and down the list by `state.range(0)` device pixels a frame.
void panelScrollFrame(benchmark::State& state) {
    ensureApplication();
    OpenPanel open;
    Frames frames(*open.root);
    frames.show(1);
    const double step = static_cast<double>(state.range(0)) / scale;
    const double end = open.panel->plan().maximumScroll();
    double direction = 1;
    for (auto _ : state) {
        if ((direction > 0 && open.panel->scrollOffset() >= end) ||
            (direction < 0 && open.panel->scrollOffset() <= 0))
            direction = -direction;
        open.panel->scroll(direction * step);
        frames.show(1);
    }
}
// A wheel's line, then a device pixel as the strip moves.
BENCHMARK(panelScrollFrame)
    ->Arg(static_cast<int64_t>(wheelStep* scale))
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The strip at the top of the same window, one device pixel per frame.
void stripFrame(benchmark::State& state) {
    ensureApplication();
    using Row = bench::ScrollingRow;
    const Row row(scale, {windowSize.width(), windowSize.height()},
                  windowSize.height() - 10 - Row::stripHeight);
    Frames frames(*row.root);
    double time = 2;
    frames.show(time);
    for (auto _ : state) {
        time += 1 / (Row::speed * scale);
        frames.show(time);
    }
}
BENCHMARK(stripFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvane
