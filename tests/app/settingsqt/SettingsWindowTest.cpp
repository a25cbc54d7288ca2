/*
 * Drives the real settings window against a fixture's model and settings, and checks both
 * directions: what a click writes, and what the window shows after a change made in code. Each
 * test opens the window through the driver, acts, then reads item properties, settings or the log.
 * Items are found by object name or by Qt Quick class name, so renaming either in the window
 * breaks the lookups here. Where the window needs the event loop to catch up, tests wait on a
 * condition or a drawn frame before they compare. Screenshots are taken along the way and are
 * written only when their folder is set.
 */
#include "app/settingsqt/QtSettingsWindow.h"

#include "tests/app/settingsqt/SettingsWindowDriver.h"

#include "tests/support/LogCapture.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;
using Tab = SettingsModel::Tab;

using Driver = testing::SettingsWindowDriver;
// These pointers to the driver's static helpers sit at namespace scope, so lambdas without
// captures can call them.
constexpr auto text = &Driver::text;
constexpr auto isA = &Driver::isA;
constexpr auto inside = &Driver::inside;

QPoint centre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Member order matters: the application comes before the Qt objects, the log capture before the
// controller whose messages it collects, and the driver last because it refers to the controller.
// Destruction runs the other way round.
class SettingsWindowTest : public ::testing::Test {
protected:
    // Without a tab the window opens on the one the model has selected.
    QQuickWindow& open(std::optional<Tab> tab = std::nullopt) { return driver.open(tab); }

    QApplication& application = testing::qtTestApplication();
    testing::LogCapture log;
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    QtSettingsWindow controller{fixture.model(), "1.2.3"};
    Driver driver{controller};
};

TEST_F(SettingsWindowTest, IsAFixedWindowOfSevenTabsUnderItsMenuBar) {
    QQuickWindow& window = open();
    EXPECT_EQ(window.title(), "Lumaro Settings");
    EXPECT_EQ(window.width(), 540);
    // Equal minimum and maximum sizes are what stop the user from resizing it.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.size(), window.maximumSize());
    EXPECT_FALSE(window.flags() & Qt::WindowMaximizeButtonHint);
    // An ordinary window, which the task bar lists.
    EXPECT_EQ(window.flags() & Qt::WindowType_Mask, Qt::Window);

    Strings tabs;
    for (QQuickItem* button :
         driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickTabButton"); }))
        tabs.push_back(text(button));
    EXPECT_EQ(tabs, (Strings{"General", "Following", "Markets", "Ticker", "Alerts", "Placement", "Data"}));
    const QQuickItem* tabBar = driver.named("tabs");
    ASSERT_TRUE(tabBar);
    // The tab view below the menu bar is 500 points high.
    EXPECT_EQ(window.height() - tabBar->mapToScene(QPointF()).y(), 500);

    Strings menus;
    for (QQuickItem* menu :
         driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickMenuBarItem"); }))
        menus.push_back(text(menu));
    EXPECT_EQ(menus, (Strings{"Lumaro", "Edit", "Window"}));
}

// Walks the tabs from left to right in one window, so settings changed on one tab stay changed for
// those after it.
TEST_F(SettingsWindowTest, EveryTabShowsItsSectionsAndItsControlsWriteTheSettings) {
    QQuickWindow& window = open();

    driver.visit("General");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"What to show", "Refresh"}));
    // The object name belongs to the whole row, so the switch is looked for inside it. The click
    // must reach the disk as well as the model, and the second click must remove the entry again.
    driver.click(inside(driver.named("openAtLogin"), "QQuickSwitch"));
    EXPECT_TRUE(std::filesystem::exists(fixture.autostartEntry()));
    EXPECT_TRUE(fixture.model().startsAtLogin());
    driver.click(inside(driver.named("openAtLogin"), "QQuickSwitch"));
    EXPECT_FALSE(std::filesystem::exists(fixture.autostartEntry()));
    EXPECT_FALSE(driver.named("loginItemProblem"));
    // Without its callback the button does nothing.
    driver.click(driver.named("showWelcome"));
    int welcomes = 0;
    // Set after the window was built and clicked once: the count of 1 shows that the callback is
    // looked up at the click and that the earlier click wasn't kept for later.
    fixture.model().onShowWelcome = [&] {
        ++welcomes;
    };
    driver.click(driver.named("showWelcome"));
    EXPECT_EQ(welcomes, 1);

    driver.visit("Following");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Sports", "Following", "Add"}));
    driver.visit("Markets");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Your prices", "Add"}));

    // Starts the handle well away from 40, so that the drag has to bring it there.
    settings.setScrollSpeed(100);
    driver.visit("Ticker");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Motion", "The top row", "Extras"}));
    // Dragged from where it stands to just short of 40, it sticks at 40.
    QQuickItem* slider = inside(driver.named("speed"), "QQuickSlider");
    ASSERT_TRUE(slider);
    const QQuickItem* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_TRUE(handle);
    // Turns a speed into a scene point on a scale of 0 to 120. The handle's centre travels the
    // available width less one handle width, starting half a handle in. With no padding, 260
    // available and a handle 20 wide, speed 60 lies at 10 + 240 * 60 / 120 = 130.
    const auto xFor = [&](double speed) {
        const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
        const double extent = slider->property("availableWidth").toDouble() - handle->width();
        return slider->mapToScene(QPointF(left + extent * speed / 120, slider->height() / 2)).toPoint();
    };
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, centre(handle));
    QTest::mouseMove(&window, xFor(70));
    QTest::mouseMove(&window, xFor(38.6));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, xFor(38.6));
    // Rounding 38.6 to a whole number would give 39, so 40 can come only from the snapping.
    EXPECT_EQ(settings.scrollSpeed(), 40);
    EXPECT_EQ(slider->property("value").toDouble(), 40);

    driver.visit("Alerts");
    EXPECT_EQ(driver.sectionTitles(),
              (Strings{"Notifications", "Cricket", "F1", "Tennis", "Football", "Markets", "Every event"}));
    driver.click(driver.named("pulse:football.goal"));
    // The setting holds the kinds that are switched off, so unchecking a box adds its kind to the
    // list.
    EXPECT_EQ(settings.mutedPulseKinds(), Strings{"football.goal"});
    EXPECT_FALSE(driver.named("pulse:football.goal")->property("checked").toBool());
    // Notify waits for notifications to be on.
    EXPECT_FALSE(driver.named("notify:football.goal")->isEnabled());

    driver.visit("Placement");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Where the ticker rests", "Other situations"}));
    driver.click(inside(driver.named("fullWidth"), "QQuickSwitch"));
    // One setting carries both the switch and the distance: 2000 while full width is on, and 150
    // once it is off again.
    EXPECT_EQ(settings.bandReach(), 2000);
    driver.click(inside(driver.named("fullWidth"), "QQuickSwitch"));
    EXPECT_EQ(settings.bandReach(), 150);

    driver.visit("Data");
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Now", "Indian prices: Upstox", "Formula 1: OpenF1"}));
    // Clicking through the tabs must also have moved the model's selection, not just the view.
    EXPECT_EQ(fixture.model().selectedTab(), Tab::data);
}

// Takes one open window through pairs of notifier status and switch setting. Each row starts from
// what the row before it left, so the rows also test the changes between states.
TEST_F(SettingsWindowTest, TheAlertsTabSaysWhyNotificationsAreOffAndOffersOnlyAButtonThatHelps) {
    struct Row {
        const char* name;
        NotifierStatus status;
        bool enabled;
        std::optional<std::string> line; // none: no status row
        bool offersSettings;
    };
    const Row rows[] = {
        {"no-service", NotifierStatus::unavailable, false, "No notification service is running.", false},
        {"refused", NotifierStatus::denied, false, "Turned off for Lumaro in system settings.", true},
        {"allowed", NotifierStatus::allowed, false, std::nullopt, false},
        {"allowed-on", NotifierStatus::allowed, true, "Allowed. None are sent while Demo mode is on.", false},
        {"no-service-on", NotifierStatus::unavailable, true, "No notification service is running.", false},
    };
    std::vector<bool> asked;
    // Only records the request and never changes the setting, which the last check of this test
    // relies on.
    fixture.model().onSetNotifications = [&](bool on) {
        asked.push_back(on);
    };
    open(Tab::alerts);
    // The tab stays shown while what it reads changes under it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.setNotificationsEnabled(row.enabled);
        fixture.model().setNotificationStatus(row.status);
        const QQuickItem* line = driver.named("notificationStatus");
        // A missing status row becomes nullopt, so one comparison covers both its absence and its
        // wording.
        EXPECT_EQ(line ? std::optional(text(line)) : std::nullopt, row.line);
        EXPECT_EQ(driver.named("openNotificationSettings") != nullptr, row.offersSettings);
        driver.saveScreenshot(std::string("alerts-") + row.name);
    }
    // The switch asks whatever the status; the answer decides what it shows.
    settings.setNotificationsEnabled(false);
    driver.click(inside(driver.named("sendNotifications"), "QQuickSwitch"));
    EXPECT_EQ(asked, std::vector<bool>{true});
    // The callback granted nothing, so the setting is still false and the switch must return to it
    // instead of keeping the state the click gave it.
    EXPECT_FALSE(inside(driver.named("sendNotifications"), "QQuickSwitch")->property("checked").toBool());
}

// Changes settings and model in code and reads the controls straight afterwards, without running
// events. The bindings therefore have to update within the setter's own call.
TEST_F(SettingsWindowTest, ControlsFollowChangesMadeElsewhere) {
    open(Tab::ticker);
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Motion", "The top row", "Extras"}));
    settings.setTickerMode(TickerMode::page);
    EXPECT_FALSE(driver.named("speed")->isEnabled());
    settings.setTickerMode(TickerMode::scroll);
    EXPECT_TRUE(driver.named("speed")->isEnabled());
    settings.setScrollSpeed(80);
    EXPECT_EQ(inside(driver.named("speed"), "QQuickSlider")->property("value").toDouble(), 80);

    fixture.model().setSelectedTab(Tab::alerts);
    settings.setShowSports(false);
    // Hiding sports takes out the four sport sections, Cricket, F1, Tennis and Football, and
    // leaves the other three in their order.
    EXPECT_EQ(driver.sectionTitles(), (Strings{"Notifications", "Markets", "Every event"}));

    fixture.model().setSelectedTab(Tab::placement);
    ASSERT_TRUE(driver.named("fullWidth"));
    settings.setPlacement(Placement::belowNotch);
    // named() skips hidden items, so null here means that the row is no longer shown, whether it
    // was hidden or removed.
    EXPECT_FALSE(driver.named("fullWidth"));
    EXPECT_TRUE(driver.named("stripWidth"));

    const auto quotaTexts = [&] {
        Strings texts;
        for (QQuickItem* line :
             driver.visibleItems([](QQuickItem* item) { return item->objectName() == "quotaLine"; }))
            texts.push_back(text(line));
        return texts;
    };
    fixture.model().setSelectedTab(Tab::general);
    EXPECT_TRUE(quotaTexts().empty());
    fixture.model().setQuotaLines({"one", "two", "three"});
    EXPECT_EQ(quotaTexts(), (Strings{"one", "two", "three"}));
}

TEST_F(SettingsWindowTest, EveryDropDownListsItsEntriesWhole) {
    // Split, so that the lane pickers show too.
    settings.setThreadLayout(ThreadLayout::split);
    QQuickWindow& window = open();
    // Counts the visible menu entries of the whole window, not of one box. Each list must
    // therefore be closed before the next is opened.
    const auto entries = [&] {
        return driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickMenuItem"); });
    };
    for (const std::string tab : {"General", "Ticker", "Alerts", "Placement"}) {
        SCOPED_TRACE(tab);
        driver.visit(tab);
        const auto boxes = driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickComboBox"); });
        ASSERT_FALSE(boxes.empty());
        for (QQuickItem* box : boxes) {
            SCOPED_TRACE(box->property("displayText").toString().toStdString());
            driver.click(box);
            // Waits for as many visible entries as the box holds, so a list that leaves some out
            // fails here.
            ASSERT_TRUE(
                testing::runEventsUntil([&] { return entries().size() == box->property("count").toUInt(); }));
            // Widths are settled by the layout, so they are compared only after a frame has been
            // drawn.
            driver.waitForFrame();
            // The chosen entry is in bold, wider than the box's own text.
            for (const QQuickItem* entry : entries()) {
                SCOPED_TRACE(text(entry));
                // An entry needs room for its content and both paddings: content 90 wide with 8 on
                // each side needs at least 106, or its text is cut.
                EXPECT_GE(entry->width(), entry->property("implicitContentWidth").toDouble() +
                                              entry->property("leftPadding").toDouble() +
                                              entry->property("rightPadding").toDouble());
                const QRectF shown = entry->mapRectToScene(entry->boundingRect());
                // A list may be wider than its box, so its edges are held against the window, in
                // scene coordinates.
                EXPECT_GE(shown.left(), 0);
                EXPECT_LE(shown.right(), window.width());
            }
            if (box == boxes.front())
                driver.saveScreenshot(tab + "-open");
            QTest::keyClick(&window, Qt::Key_Escape);
            // Entries still on show would be counted with those of the next box and upset its
            // wait.
            ASSERT_TRUE(testing::runEventsUntil([&] { return entries().empty(); }));
        }
    }
}

TEST_F(SettingsWindowTest, TheSlidersOfATabLineUpInOneColumn) {
    open();
    // Gives the left and right scene edges of each visible slider, in tree order. Equal pairs mean
    // that two sliders start and end at the same places.
    const auto columns = [&] {
        std::vector<std::pair<double, double>> found;
        for (const QQuickItem* slider :
             driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickSlider"); })) {
            const QRectF shown = slider->mapRectToScene(slider->boundingRect());
            found.emplace_back(shown.left(), shown.right());
        }
        return found;
    };
    for (const std::string tab : {"Ticker", "Placement"}) {
        SCOPED_TRACE(tab);
        driver.visit(tab);
        driver.waitForFrame();
        const auto sliders = columns();
        ASSERT_EQ(sliders.size(), 2u);
        EXPECT_EQ(sliders[0], sliders[1]);
    }

    // The strip's width keeps its place when the reach row above it goes.
    const auto before = columns();
    settings.setPlacement(Placement::belowNotch);
    driver.waitForFrame();
    ASSERT_EQ(columns().size(), 1u);
    EXPECT_EQ(columns().front(), before.back());
}

TEST_F(SettingsWindowTest, ARefusedLoginItemShowsWhyAndStaysOff) {
    // A plain file stands where the autostart folder should be, so the login entry can't be
    // written beneath it. It must be there before the click.
    fixture.folder.write("config/autostart", "not a folder");
    open();
    driver.click(inside(driver.named("openAtLogin"), "QQuickSwitch"));
    EXPECT_FALSE(inside(driver.named("openAtLogin"), "QQuickSwitch")->property("checked").toBool());
    const QQuickItem* problem = driver.named("loginItemProblem");
    ASSERT_TRUE(problem);
    // Only the beginning is compared, and the full text is printed if it differs.
    EXPECT_TRUE(text(problem).starts_with("Couldn't write ")) << text(problem);
}

// Follows one window through showing, closing and reopening. The controller drops a closed window
// on a later turn of the event loop, so what happens before that turn decides whether the same
// object comes back.
TEST_F(SettingsWindowTest, ClosingDropsTheWindowOnceItIsGoneAndShowingBuildsItAgain) {
    // Held as a pointer because the checks below compare identity. It must not be used once the
    // controller has let the window go.
    QQuickWindow* first = &open(Tab::markets);
    // Shown again while open: the same window, in the same place.
    const QPoint place = first->position();
    EXPECT_EQ(&open(), first);
    EXPECT_EQ(first->position(), place);
    EXPECT_EQ(fixture.model().selectedTab(), Tab::markets);

    // Reopened before the drop: kept.
    first->close();
    EXPECT_EQ(&open(), first);
    // Gives the drop left over from close() its chance to run; the window must survive it, having
    // been shown again.
    testing::runEventsFor(0);
    EXPECT_EQ(controller.window(), first);

    // Closed with its shortcut: dropped on the next turn, and built anew on the tab last shown.
    QTest::keyClick(first, Qt::Key_W, Qt::ControlModifier);
    // The window counts as closed at once, while window() turns null only after events have run.
    EXPECT_FALSE(controller.isWindowVisible());
    EXPECT_TRUE(testing::runEventsUntil([&] { return controller.window() == nullptr; }));
    open();
    // Indexes start at 0 in the order of the tab bar: General 0, Following 1, Markets 2, Ticker 3,
    // Alerts 4.
    EXPECT_EQ(driver.named("tabs")->property("currentIndex").toInt(), 2);
    open(Tab::alerts);
    EXPECT_EQ(driver.named("tabs")->property("currentIndex").toInt(), 4);

    // Each showing logs a line, even when the window is already open: two openings, the close and
    // reopening, the shortcut's close, then the rebuilt window shown twice. That makes seven.
    EXPECT_EQ(log.messages(LogCategory::app),
              (Strings{"Settings opened", "Settings opened", "Settings closed", "Settings opened",
                       "Settings closed", "Settings opened", "Settings opened"}));
}

// Swaps the application's palette under an open window and compares lightness, which runs from 0
// to 255, instead of exact colours, so the light half doesn't depend on the desktop's precise
// shades.
TEST_F(SettingsWindowTest, FollowsTheDesktopsPaletteWhileOpen) {
    QQuickWindow& window = open(Tab::alerts);
    // Looks the header up afresh on each call. front() needs at least one visible section header,
    // which the Alerts tab provides.
    const auto headerColour = [&] {
        return driver.visibleItems([](QQuickItem* item) { return item->objectName() == "sectionHeader"; })
            .front()
            ->property("color")
            .value<QColor>();
    };
    const auto background = [&] {
        return window.grabWindow().pixelColor(4, window.height() - 4);
    };
    EXPECT_GT(background().lightness(), 160);
    EXPECT_LT(headerColour().lightness(), 160);

    // The palette belongs to the whole application and would carry over into later tests, so it is
    // kept here and put back at the end. The checks in between use EXPECT, since a failing ASSERT
    // in this body would return before that.
    const QPalette desktop = QGuiApplication::palette();
    QPalette dark;
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // follow it.
    for (const auto& [role, colour] : {std::pair{QPalette::Window, "#2d2d2d"},
                                       {QPalette::WindowText, "#eeeeee"},
                                       {QPalette::Base, "#1f1f1f"},
                                       {QPalette::Text, "#eeeeee"},
                                       {QPalette::Button, "#3b3b3b"},
                                       {QPalette::ButtonText, "#eeeeee"},
                                       {QPalette::Mid, "#555555"},
                                       {QPalette::PlaceholderText, "#a0a0a0"}})
        dark.setColor(role, QColor(colour));
    QGuiApplication::setPalette(dark);
    testing::runEventsFor(0);
    // The dark window colour #2d2d2d has a lightness of 45 and the text colour #eeeeee one of 238,
    // so both bounds leave a wide margin.
    EXPECT_LT(background().lightness(), 80);
    EXPECT_GT(headerColour().lightness(), 128);
    for (const std::string tab : {"General", "Alerts"})
        driver.visit(tab, tab + "-dark");
    QGuiApplication::setPalette(desktop);
}

TEST_F(SettingsWindowTest, TheMenusListTheirCommandsWithTheirShortcuts) {
    open();
    // Each entry is written as its text, a space and its keys, or as the text alone when it has no
    // shortcut, as with About.
    const std::pair<std::string, Strings> menus[] = {
        {"Lumaro", {"About Lumaro", "Settings… Ctrl+,", "Hide Lumaro Ctrl+H", "Quit Lumaro Ctrl+Q"}},
        {"Edit", {"Undo Ctrl+Z", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V", "Select All Ctrl+A"}},
        {"Window", {"Minimize Ctrl+M", "Close Ctrl+W"}},
    };
    for (const auto& row : menus) {
        // Named apart: lambdas take no structured bindings in clang 14.
        const std::string& menu = row.first;
        const Strings& entries = row.second;
        SCOPED_TRACE(menu);
        const auto bar = driver.visibleItems(
            [&](QQuickItem* item) { return isA(item, "QQuickMenuBarItem") && text(item) == menu; });
        ASSERT_EQ(bar.size(), 1u);
        driver.click(bar.front());
        Strings shown;
        ASSERT_TRUE(testing::runEventsUntil([&] {
            // The condition may be tried several times, so the list starts empty on each try. What
            // the last try gathered is compared below.
            shown.clear();
            for (QQuickItem* item :
                 driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickMenuItem"); })) {
                const QString keys = item->property("keys").toString();
                shown.push_back(text(item) + (keys.isEmpty() ? "" : " " + keys.toStdString()));
            }
            return !shown.empty();
        }));
        EXPECT_EQ(shown, entries);
        driver.saveScreenshot("menu-" + menu);
        // A second click on the bar item closes its menu. The wait after it keeps these entries
        // out of the next menu's list.
        driver.click(bar.front());
        EXPECT_TRUE(testing::runEventsUntil([&] {
            return driver.visibleItems([](QQuickItem* item) { return isA(item, "QQuickMenuItem"); }).empty();
        }));
    }
}

TEST_F(SettingsWindowTest, AboutNamesTheVersion) {
    QQuickWindow& window = open();
    QObject* about = nullptr;
    // Searched for among the window's child objects, because the driver finds only visible items
    // and the dialog isn't open yet.
    for (QObject* object : window.findChildren<QObject*>("about"))
        about = object;
    ASSERT_TRUE(about);
    // Opens the dialog directly, so this test doesn't depend on the menu entry that offers it.
    QMetaObject::invokeMethod(about, "open");
    EXPECT_TRUE(testing::runEventsUntil([&] {
        // The number is the one the fixture gave the controller, so it must have travelled from
        // there to the visible text.
        return !driver.visibleItems([](QQuickItem* item) { return text(item) == "Version 1.2.3"; }).empty();
    }));
    driver.saveScreenshot("about");
}

} // namespace
} // namespace corvane
