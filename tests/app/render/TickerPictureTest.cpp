#include "app/render/TickerRenderer.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/QtTestApplication.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;
using Configuration = TickerRenderer::Configuration;
using Layout = Configuration::Layout;

constexpr double rowY = 20;
constexpr double rowHeight = 22;

TickerItem item(const std::string& id, const std::string& label, const std::string& value,
                std::optional<StatusDot> dot) {
    TickerItem item;
    item.id = id;
    item.source = "demo";
    item.category = "sports";
    item.dot = dot;
    item.text.line = {{label + " ", E::primary}, {value, E::secondary}};
    item.text.label = label;
    item.text.value = value;
    return item;
}

// A row painted by the compositor into a 600 × 60 window on black: the strip
// lies 20 points above the window's bottom edge.
class TickerPictureTest : public ::testing::Test {
protected:
    TickerPictureTest() {
        testing::qtTestApplication();
        window = std::make_unique<LayerHostWindow>();
        window->resize(600, 60);
        window->compositor().setClearColor(Qt::black);
        window->show();
        Transaction::withoutActions([&] { window->rootLayer()->addSublayer(ticker.layer()); });
        ticker.update({item("a", "IND", "245/3", StatusDot::live), item("b", "SIN", "6-4 2-1", std::nullopt),
                       item("c", "ARS", "2-1", StatusDot::idle)},
                      {});
    }

    Configuration configuration(TickerMode mode,
                                Layout layout = Layout::line({0, rowY, 600, rowHeight})) const {
        Configuration c;
        c.layout = layout;
        c.mode = mode;
        c.scale = window->devicePixelRatioF();
        c.pageInterval = 5;
        return c;
    }

    // The row as painted at the current media time.
    QImage grab() const {
        window->compositor().runFrame();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QColor at(const QImage& image, double x, double yUp) {
        return image.pixelColor(static_cast<int>(x), image.height() - 1 - static_cast<int>(yUp));
    }
    // Pixels of the row between x0 and x1 (window points) lit like text.
    static int litPixels(const QImage& image, double x0, double x1) {
        int count = 0;
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(image.width(), static_cast<int>(x1));
             ++x)
            for (int y = static_cast<int>(rowY); y < static_cast<int>(rowY + rowHeight); ++y)
                if (at(image, x, y).lightness() > 100)
                    ++count;
        return count;
    }
    // The dot of an item whose layer's left edge is at `left` (in the window).
    static void expectDot(const QImage& image, double left, QColor expected) {
        const QColor centre = at(image, left + 3, rowY + 11);
        EXPECT_NEAR(centre.red(), expected.red(), 12) << "at x " << left;
        EXPECT_NEAR(centre.green(), expected.green(), 12) << "at x " << left;
        EXPECT_NEAR(centre.blue(), expected.blue(), 12) << "at x " << left;
    }

    testing::ManualMediaClock clock{1000};
    testing::ManualTimerService timers{clock};
    const QtTextRasterizer text;
    TickerRenderer ticker{text, timers};
    std::unique_ptr<LayerHostWindow> window;
    const QColor live{255, 69, 58};
    const QColor idle{142, 142, 147};
};

TEST_F(TickerPictureTest, ScrollPaintsTheBandFromTwelvePointsInAndMovesIt) {
    ticker.configure(configuration(TickerMode::scroll));
    QImage image = grab();
    expectDot(image, 12, live);
    EXPECT_GT(litPixels(image, 23, 23 + 40), 20); // "IND 245/3"
    EXPECT_EQ(litPixels(image, 0, 11), 0);        // nothing before the first item

    // The band moves: c's idle dot 20 points further left half a second later.
    const MarqueeRenderer& marquee = *ticker.marquee();
    double c = 0;
    for (const auto& o : marquee.conveyor().occurrences())
        if (o.itemID == "c") {
            c = marquee.conveyor().leftEdge(o, marquee.trackTime());
            break;
        }
    ASSERT_GT(c, 100);
    ASSERT_LT(c, 560);
    expectDot(image, c, idle);
    clock.setNow(1000.5);
    image = grab();
    expectDot(image, c - 20, idle);
    EXPECT_GT(litPixels(image, 12, 12 + 30), 20); // a's text has moved in under its old dot
}

TEST_F(TickerPictureTest, PagerPaintsTheShownItemWhereItStands) {
    ticker.configure(configuration(TickerMode::page));
    const double x = ticker.pager()->current()->root()->position().x;
    EXPECT_GT(x, 200);
    const QImage image = grab();
    expectDot(image, x, live);
    EXPECT_GT(litPixels(image, x + 11, x + 11 + 40), 20);
    EXPECT_EQ(litPixels(image, 0, x - 1), 0);
    EXPECT_EQ(litPixels(image, x + 11 + ticker.pager()->current()->textCapacity() + 1, 600), 0);

    // Pinned, leading (a rebuild): the pinned item, without a dot, 4 points in.
    Configuration pinned = configuration(TickerMode::pinned);
    pinned.pinnedID = "b";
    pinned.alignment = PagerRenderer::Alignment::leading;
    ticker.configure(pinned);
    const QImage pinnedImage = grab();
    EXPECT_GT(litPixels(pinnedImage, 4, 44), 20);
    EXPECT_EQ(litPixels(pinnedImage, 0, 4), 0);
}

TEST_F(TickerPictureTest, WingsSplitTheItemAcrossTheNotch) {
    ticker.configure(configuration(TickerMode::scroll,
                                   Layout::wings({0, rowY, 250, rowHeight}, {350, rowY, 250, rowHeight})));
    const ItemLayer* label = ticker.wings()->left().current();
    ASSERT_NE(label, nullptr);
    const double labelLeft = label->root()->position().x;
    const QImage image = grab();
    expectDot(image, labelLeft, live);
    EXPECT_GT(litPixels(image, labelLeft + 11, 246), 10); // "IND", ending 4 points before the notch
    EXPECT_EQ(litPixels(image, 246, 354), 0);             // the notch stays dark
    EXPECT_GT(litPixels(image, 354, 354 + 35), 10);       // "245/3"
    EXPECT_EQ(litPixels(image, 450, 600), 0);
}

} // namespace
} // namespace corvane
