/*
 * Runs the notch window as a real Qt widget on a three-screen desktop and checks both directions
 * of its work. Outward, a frame with y up from the primary screen's bottom becomes a widget
 * geometry with y down, and the view's outline becomes painted pixels. Inward, events sent to the
 * widget are turned into the view's coordinates, presses and wheels are held against its
 * interactive path, and its callbacks record what arrives. Menus and exposure depend on a running
 * event loop, so those tests look from a timer or wait for a condition.
 */
#include "app/windowqt/QtNotchPanel.h"

#include "app/window/NotchView.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// The notch window over the laptop panel of the three-screen desktop: its
// frame in screen space is the panel's top (the primary screen, listed first,
// is 1080 points tall; the panel's top edge lies 100 points below its top).
class QtNotchPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected positions and the scale depend on this screen layout. A fatal failure here
        // makes GoogleTest skip the test's body.
        ASSERT_EQ(QGuiApplication::screens().size(), 3) << "run with the three-screen configuration";
        panel.setContentView(view);
        panel.setFrame(frame);
        view.onClick = [this](Point point) {
            clicks.push_back(point);
        };
        view.onRightClick = [this](Point point, const NotchView::MouseEvent& event) {
            rightClicks.push_back(point);
            screenPoints.push_back(event.screenLocation);
        };
        view.onScroll = [this](double amount) {
            scrolls.push_back(amount);
        };
        view.onPointerMoved = [this] {
            ++moves;
        };
        // What is drawn and what takes input are set apart: a test can drop the interactive path
        // and leave the drawn outline in place.
        view.showShape(outline);
        view.interactivePath = outline;
        panel.orderFrontRegardless();
        // Lets the events of showing and placing the window run before a test sends its own.
        QCoreApplication::processEvents();
    }

    // Hides the window while the view and the recording vectors still exist, as members are
    // destroyed only after this.
    void TearDown() override { panel.orderOut(); }

    void mouse(QEvent::Type type, Qt::MouseButton button, QPointF local) {
        QWidget& widget = panel.widget();
        // The fifth argument is the set of buttons held after the event: a press includes its own
        // button, a release no longer does.
        QMouseEvent event(type, local, widget.mapToGlobal(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        // sendEvent delivers before it returns, so a test can check the recorded calls on its next
        // line.
        QCoreApplication::sendEvent(&widget, &event);
    }

    void wheel(QPointF local, QPoint pixels, QPoint angle) {
        QWidget& widget = panel.widget();
        QWheelEvent event(local, widget.mapToGlobal(local), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&widget, &event);
    }

    // First: the window needs the application.
    QApplication& application = testing::qtTestApplication();
    // Its top edge is at 548 + 432 = 980, which is 100 below the top of the 1080 point primary
    // screen.
    const Rect frame{1920, 548, 1512, 432};
    // The notch row of the window (y up from its bottom edge).
    const Path outline = Path::rect({650, 400, 212, 32});
    testing::ManualMediaClock clock;
    testing::ManualTimerService timers{clock};
    // Declared before the panel it is set on, so the panel is destroyed first.
    NotchView view{{}, timers};
    QtNotchPanel panel;
    std::vector<Point> clicks;
    std::vector<Point> rightClicks;
    std::vector<Point> screenPoints;
    std::vector<double> scrolls;
    int moves = 0;
};

TEST_F(QtNotchPanelTest, TheFrameInScreenSpaceIsTheWindowsPlaceOnTheDesktop) {
    EXPECT_EQ(panel.widget().geometry(), QRect(1920, 100, 1512, 432));
    EXPECT_EQ(panel.frame(), frame);
    // The view takes the frame's size but keeps its own origin at zero.
    EXPECT_EQ(view.bounds(), Rect(0, 0, 1512, 432));
    EXPECT_TRUE(panel.isVisible());
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
    // Off the X server there is no X window to shape.
    EXPECT_EQ(panel.nativeWindow(), std::nullopt);
    EXPECT_EQ(panel.appliedRegion(), std::nullopt);
}

TEST_F(QtNotchPanelTest, TheWindowIsFramelessNeverFocusedAndBypassesTheWindowManager) {
    const Qt::WindowFlags flags = panel.widget().windowFlags();
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                Qt::X11BypassWindowManagerHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    // Together with the flags above, this keeps the keyboard with the application in use when the
    // window appears.
    EXPECT_EQ(panel.widget().focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(panel.widget().testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(QtNotchPanelTest, ClicksArriveInTheViewsCoordinatesWithYUp) {
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {700, 20});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {700, 20});
    // A press and its release make one click, at y 432 − 20 = 412.
    EXPECT_EQ(clicks, (std::vector<Point>{{700, 412}}));
    // The right button reports on the press, without waiting for a release.
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {660, 2});
    EXPECT_EQ(rightClicks, (std::vector<Point>{{660, 430}}));
    // On the desktop the window's top left is (1920, 100): the point is 102
    // below the primary screen's top, 978 up from its bottom.
    EXPECT_EQ(screenPoints, (std::vector<Point>{{2580, 978}}));
}

TEST_F(QtNotchPanelTest, PressesAndWheelsOutsideTheInteractiveRegionAreNotTheViews) {
    // At the height of the row but left of its edge at x 650.
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {100, 20});
    wheel({100, 20}, {}, {0, -120});
    // Without a path no point is interactive, not even one inside the drawn row.
    view.interactivePath.reset();
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {700, 20});
    EXPECT_TRUE(rightClicks.empty());
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(QtNotchPanelTest, WheelNotchesBecomeLinesAndTrackpadsPoints) {
    // One notch is 120 in Qt's angle units and arrives as 12; turning down is negative in Qt and
    // positive here.
    wheel({700, 20}, {}, {0, -120});
    // When pixels are given they win: the result is 5, where the angle of 40 would have made 4 at
    // the notch's rate.
    wheel({700, 20}, {0, -5}, {0, -40});
    // A purely horizontal turn does not reach onScroll, so the list below has two entries.
    wheel({700, 20}, {}, {30, 0});
    EXPECT_EQ(scrolls, (std::vector<double>{12, 5}));
}

TEST_F(QtNotchPanelTest, PointerMovesReachTheViewWithOrWithoutARegion) {
    view.interactivePath.reset();
    // Qt delivers a move with no button held only to a widget with mouse tracking, so this relies
    // on tracking being on.
    mouse(QEvent::MouseMove, Qt::NoButton, {10, 300});
    EXPECT_EQ(moves, 1);
}

TEST_F(QtNotchPanelTest, TheWindowShowsTheOutlineAndNothingElse) {
    const QImage image = panel.widget().grab().toImage();
    const double scale = image.devicePixelRatio();
    ASSERT_EQ(scale, 2); // the laptop panel's scale
    // Takes widget points, y down. At scale 2 the point (700, 20) is read from pixel (1400, 40).
    auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(700, 20), QColor(Qt::black));
    // Left of the row, and in the next line below it, the window must be fully transparent and not
    // merely dark.
    EXPECT_EQ(at(100, 20).alpha(), 0);
    EXPECT_EQ(at(700, 100).alpha(), 0);
}

TEST_F(QtNotchPanelTest, MenuEntriesShowTheirTitlesAsWrittenAndTakeNoKeyFromThem) {
    // Titles taken from the items: NSE symbols such as "M&M".
    const std::vector<MenuTarget::Item> items = {
        {"Open “M&M”", 1},
        {"", std::nullopt},
        {"Pin “M&&M” Left of the Notch", 2},
        {"Demo Mode", 3, true},
    };
    std::vector<std::string> shown;
    std::vector<std::string> keys;
    // Once the menu is up: reads what it shows, then types the letter M, which
    // would choose an entry whose title made it the entry's key, and Escape.
    QTimer look;
    // popUpMenu returns only after the menu has closed, so the look has to happen inside its event
    // loop. The timer repeats until it finds the menu visible.
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped first, so that the entries are not collected and the keys not sent a second
        // time.
        look.stop();
        for (const QAction* action : menu->actions()) {
            // The item with no title and no tag arrives as a separator, hence three titles from
            // four items.
            if (action->isSeparator())
                continue;
            // iconText is the text with Qt's key marks resolved: a single & disappears and &&
            // becomes one. “M&M” therefore reads right only if the panel doubled its ampersand.
            shown.push_back(action->iconText().toStdString());
            // Empty when no letter of the title is marked as the entry's key.
            keys.push_back(QKeySequence::mnemonic(action->text()).toString().toStdString());
        }
        for (const auto& [key, text] :
             {std::pair{Qt::Key_M, QStringLiteral("m")}, {Qt::Key_Escape, QString()}}) {
            // Had M chosen an entry, the menu would be closed by now and chosen would hold its
            // tag.
            if (!menu->isVisible())
                break;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(menu, &press);
        }
    });
    look.start();
    std::optional<int> chosen;
    panel.popUpMenu(items, {700, 420}, [&](int tag) { chosen = tag; });

    EXPECT_EQ(shown, (std::vector<std::string>{"Open “M&M”", "Pin “M&&M” Left of the Notch", "Demo Mode"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"", "", ""}));
    // Escape closes the menu without calling back.
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(QtNotchPanelTest, ObserversHearWhenTheWindowIsExposedAndWhenNot) {
    // Exposure is reported through the event loop, not by the call that shows the window, so each
    // step waits for it.
    ASSERT_TRUE(testing::runEventsUntil([&] { return panel.isExposed(); }));
    int changes = 0;
    Subscription observation = panel.observeExposure([&] { ++changes; });
    panel.orderOut();
    // Waits for both the state and a call, without assuming which comes first or how many calls
    // one change makes.
    ASSERT_TRUE(testing::runEventsUntil([&] { return !panel.isExposed() && changes > 0; }));
    const int hidden = changes;
    panel.orderFrontRegardless();
    ASSERT_TRUE(testing::runEventsUntil([&] { return panel.isExposed() && changes > hidden; }));
    // Ended, the observation hears nothing more.
    observation.reset();
    const int shown = changes;
    panel.orderOut();
    ASSERT_TRUE(testing::runEventsUntil([&] { return !panel.isExposed(); }));
    // No condition can signal that nothing came, so events run a while longer to give a late call
    // its chance.
    testing::runEventsFor(50);
    EXPECT_EQ(changes, shown);
}

} // namespace
} // namespace corvane
