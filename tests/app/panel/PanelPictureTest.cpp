#include "app/panel/PanelRenderer.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/layers/Transaction.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/QtTestApplication.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;
using Group = TickerItem::Group;

PanelRow sportsRow(const std::string& id, Group group, std::optional<StatusDot> dot, TextLine line) {
    PanelRow row;
    row.id = id;
    row.title = id;
    row.dot = dot;
    row.line = std::move(line);
    row.category = "sports";
    row.group = group;
    return row;
}

PanelRow marketRow(const std::string& symbol, TextLine value) {
    PanelRow row;
    row.id = "upstox:" + symbol;
    row.title = symbol;
    row.line = {{symbol, E::primary}};
    row.value = std::move(value);
    row.category = "markets";
    row.group = Group::live;
    return row;
}

// A two-column panel painted by the compositor into a 760 × 400 window on
// black, 10 points below its top edge and 30 in from its left.
class PanelPictureTest : public ::testing::Test {
protected:
    PanelPictureTest() {
        testing::qtTestApplication();
        window = std::make_unique<LayerHostWindow>();
        window->resize(760, 400);
        window->compositor().setClearColor(Qt::black);
        window->show();
        Transaction::withoutActions([&] {
            panel.layer()->setFrame(window->rootLayer()->bounds());
            window->rootLayer()->addSublayer(panel.layer());
        });

        PanelRow live = sportsRow("cricket:1", Group::live, StatusDot::live,
                                  {{"IND 245/3", E::primary}, {" · 45 ov", E::secondary}});
        live.details = {{{"RR 5.4", E::secondary}}, {{"Need 20 off 30", E::primary}}};
        PanelRow result = sportsRow("football:3", Group::recentResult, std::nullopt,
                                    {{"ARS 2", E::primary}, {" – ", E::secondary}, {"1 CHE", E::primary}});
        result.isStale = true;
        result.age = "12m ago";
        PanelRow table = sportsRow("table:pl", Group::background, std::nullopt,
                                   {{"Premier League", E::primary}, {" · ARS 1st · 58 pts", E::secondary}});
        table.isFavourite = true;
        table.isPinned = true;
        // Sports: a live row with details at content y 48, "UP NEXT", the
        // upcoming row at 123, "RESULTS", the result at 183, "TABLES", the table
        // at 243; 269 high. Markets: rows at 26 and 52.
        const Size size = panel.update(
            {live,
             sportsRow("football:2", Group::startingSoon, StatusDot::idle,
                       {{"LIV v MCI", E::primary}, {" · 20:00", E::secondary}}),
             result, table, marketRow("RELIANCE", {{"2,345.60", E::primary}, {" +1.2%", E::positive}}),
             marketRow("TCS", {{"3,901.05", E::primary}, {" \u22120.4%", E::negative}})},
            {"Demo · scripted data, not live", "Data: ESPN · Upstox"});
        EXPECT_EQ(size, (Size{700, 335}));
        panel.configure({30, 55, 700, 335}, window->devicePixelRatioF());
        panel.setVisible(true, false);
    }

    QImage grab() const {
        window->compositor().runFrame();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The pixel at content point (x, y): the list's top is 24 below the window's.
    static QColor at(const QImage& image, double x, double y) {
        return image.pixelColor(static_cast<int>(30 + x), static_cast<int>(24 + y));
    }
    // Pixels of the content rectangle (x0, y0)–(x1, y1) at least this light.
    static int lit(const QImage& image, double x0, double y0, double x1, double y1, int lightness = 100) {
        int count = 0;
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                if (at(image, x, y).lightness() >= lightness)
                    ++count;
        return count;
    }
    static int brightest(const QImage& image, double x0, double y0, double x1, double y1) {
        int value = 0;
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                value = std::max(value, at(image, x, y).lightness());
        return value;
    }
    static void expectColour(QColor actual, QColor expected, int tolerance = 12) {
        EXPECT_NEAR(actual.red(), expected.red(), tolerance);
        EXPECT_NEAR(actual.green(), expected.green(), tolerance);
        EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
    }

    testing::ManualMediaClock clock{1000};
    const QtTextRasterizer text;
    PanelRenderer panel{text};
    std::unique_ptr<LayerHostWindow> window;
};

TEST_F(PanelPictureTest, DrawsTheRowsBothColumnsAndTheFooter) {
    // Hover the upcoming row.
    panel.pointerMoved(Point{30 + 200, 390 - 14 - 130});
    const QImage image = grab();

    // Headings, the rows' lines and the market values are drawn where the plan puts them.
    EXPECT_GT(lit(image, 22, 0, 120, 26), 30);      // "Sports"
    EXPECT_GT(lit(image, 462, 0, 560, 26), 30);     // "Markets"
    EXPECT_GT(lit(image, 22, 26, 120, 48, 60), 15); // "LIVE NOW", dim
    EXPECT_GT(lit(image, 33, 48, 200, 74), 60);     // the live row's line
    EXPECT_GT(lit(image, 33, 71, 300, 86, 60), 40); // its detail line
    EXPECT_GT(lit(image, 33, 123, 200, 149), 40);   // the upcoming row
    EXPECT_GT(lit(image, 22, 183, 200, 209), 40);   // the result
    EXPECT_GT(lit(image, 22, 243, 300, 269), 60);   // the table
    EXPECT_GT(lit(image, 462, 26, 540, 52), 40);    // "RELIANCE"

    // The dots: live red on the live row, idle grey on the upcoming one.
    expectColour(at(image, 25, 61), QColor(255, 69, 58));
    expectColour(at(image, 25, 136), QColor(142, 142, 147));

    // The market moves in their colours, ending 22 points inside the column.
    int green = 0;
    int red = 0;
    for (double y = 26; y < 78; ++y)
        for (double x = 560; x < 656; ++x) {
            const QColor c = at(image, x, y);
            green += c.green() > c.red() + 60 ? 1 : 0;
            red += c.red() > c.green() + 60 ? 1 : 0;
        }
    EXPECT_GT(green, 10);
    EXPECT_GT(red, 10);
    EXPECT_EQ(lit(image, 657, 26, 700, 78, 40), 0);

    // The stale result is dimmed, its age is not.
    EXPECT_LT(brightest(image, 22, 183, 120, 209), 175);
    EXPECT_GT(brightest(image, 33, 48, 120, 74), 230);
    EXPECT_GT(brightest(image, 380, 183, 440, 209), 120);

    // The rule between the columns, one pixel of white at 0.1.
    expectColour(at(image, 442, 150), QColor(26, 26, 26), 6);
    expectColour(at(image, 445, 150), QColor(0, 0, 0), 2);

    // The highlight behind the hovered row, and the pinned row's pin.
    // The sports column ends at 422, its pin targets 22 wide inside it.
    expectColour(at(image, 380, 136), QColor(20, 20, 20), 6);
    expectColour(at(image, 380, 110), QColor(0, 0, 0), 2);
    EXPECT_GT(lit(image, 400, 243, 422, 269), 10);
    EXPECT_EQ(lit(image, 400, 48, 422, 74, 40), 0);

    // The footer's two lines under a hairline.
    EXPECT_GT(lit(image, 22, 281, 400, 295, 60), 40);
    EXPECT_GT(lit(image, 22, 295, 400, 309, 60), 40);
    EXPECT_EQ(lit(image, 22, 309, 700, 320, 40), 0);
    EXPECT_GT(brightest(image, 200, 273, 201, 277), 15);
}

TEST_F(PanelPictureTest, AnOpenPanelAtRestKeepsNoTimer) {
    panel.setVisible(false, false);
    grab();
    panel.setVisible(true, true);
    window->compositor().runFrame();
    EXPECT_TRUE(window->compositor().isFrameRequested() || window->compositor().isTimerArmed());
    clock.advance(PanelRenderer::showDelay + PanelRenderer::showDuration + 0.01);
    window->compositor().runFrame();
    // Pointer moves and scrolling change layers without starting anything.
    panel.pointerMoved(Point{30 + 200, 390 - 14 - 130});
    panel.scroll(10);
    window->compositor().runFrame();
    EXPECT_FALSE(window->compositor().isTimerArmed());
    EXPECT_FALSE(window->compositor().isFrameRequested());
}

} // namespace
} // namespace corvane
