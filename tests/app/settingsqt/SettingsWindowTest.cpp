#include "app/settingsqt/QtSettingsWindow.h"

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
#include <string>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;
using Tab = SettingsModel::Tab;

std::string text(const QQuickItem* item) {
    return item->property("text").toString().toStdString();
}

// The visible items of the window (its pop-ups included) that `pick` takes, in
// the order of the item tree.
std::vector<QQuickItem*> visibleItems(QQuickWindow& window, const std::function<bool(QQuickItem*)>& pick) {
    std::vector<QQuickItem*> found;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (pick(item))
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window.contentItem());
    return found;
}

QQuickItem* named(QQuickWindow& window, const QString& objectName) {
    const auto found =
        visibleItems(window, [&](QQuickItem* item) { return item->objectName() == objectName; });
    return found.size() == 1 ? found.front() : nullptr;
}

// Whether `item` is a `type` (QQuickSwitch for a Switch), whichever style made it.
bool isA(const QQuickItem* item, const char* type) {
    return item->inherits(type);
}

// The first visible `type` at or under `root`.
QQuickItem* inside(QQuickItem* root, const char* type) {
    if (!root || !root->isVisible())
        return nullptr;
    if (isA(root, type))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = inside(child, type))
            return found;
    return nullptr;
}

QPoint centre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

class SettingsWindowTest : public ::testing::Test {
protected:
    QQuickWindow& open(std::optional<Tab> tab = std::nullopt) {
        controller.show(tab);
        QQuickWindow* window = controller.window();
        if (!window)
            throw std::runtime_error("no window: " +
                                     ::testing::PrintToString(log.messages(LogCategory::app)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Clicks the middle of `item`, scrolling its page to it first as a user would.
    void click(QQuickWindow& window, QQuickItem* item) {
        ASSERT_TRUE(item);
        reveal(item);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre(item));
    }

    static void reveal(QQuickItem* item) {
        QQuickItem* page = item->parentItem();
        while (page && !page->inherits("QQuickFlickable"))
            page = page->parentItem();
        if (!page)
            return;
        const double top = item->mapToItem(page, QPointF()).y() + page->property("contentY").toDouble();
        const double contentHeight = page->property("contentHeight").toDouble();
        const double wanted = top + item->height() / 2 - page->height() / 2;
        page->setProperty("contentY", std::clamp(wanted, 0.0, std::max(0.0, contentHeight - page->height())));
    }

    // Clicks the tab `title`; `shot` names its screenshot (the tab's name by default).
    void visit(QQuickWindow& window, const std::string& title, const std::string& shot = "") {
        const auto buttons = visibleItems(
            window, [&](QQuickItem* item) { return isA(item, "QQuickTabButton") && text(item) == title; });
        ASSERT_EQ(buttons.size(), 1u) << title;
        click(window, buttons.front());
        testing::runEventsFor(0);
        saveScreenshot(window, shot.empty() ? title : shot);
    }

    Strings sectionTitles(QQuickWindow& window) {
        Strings titles;
        for (QQuickItem* label :
             visibleItems(window, [](QQuickItem* item) { return item->objectName() == "sectionHeader"; }))
            titles.push_back(text(label));
        return titles;
    }

    // With CORVANE_SETTINGS_SCREENSHOTS set, the window as it looks now.
    static void saveScreenshot(QQuickWindow& window, const std::string& title) {
        const QByteArray folder = qgetenv("CORVANE_SETTINGS_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        testing::runEventsFor(100);
        const QString file =
            QString::fromUtf8(folder) + "/settings-" + QString::fromStdString(title).toLower() + ".png";
        EXPECT_TRUE(window.grabWindow().save(file)) << file.toStdString();
    }

    QApplication& application = testing::qtTestApplication();
    testing::LogCapture log;
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    QtSettingsWindow controller{fixture.model(), "1.2.3"};
};

TEST_F(SettingsWindowTest, IsAFixedWindowOfSevenTabsUnderItsMenuBar) {
    QQuickWindow& window = open();
    EXPECT_EQ(window.title(), "Lumaro Settings");
    EXPECT_EQ(window.width(), 540);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.size(), window.maximumSize());
    EXPECT_FALSE(window.flags() & Qt::WindowMaximizeButtonHint);
    // An ordinary window, which the task bar lists.
    EXPECT_EQ(window.flags() & Qt::WindowType_Mask, Qt::Window);

    Strings tabs;
    for (QQuickItem* button :
         visibleItems(window, [](QQuickItem* item) { return isA(item, "QQuickTabButton"); }))
        tabs.push_back(text(button));
    EXPECT_EQ(tabs, (Strings{"General", "Following", "Markets", "Ticker", "Alerts", "Placement", "Data"}));
    const QQuickItem* tabBar = named(window, "tabs");
    ASSERT_TRUE(tabBar);
    // The tab view below the menu bar is 500 points high.
    EXPECT_EQ(window.height() - tabBar->mapToScene(QPointF()).y(), 500);

    Strings menus;
    for (QQuickItem* menu :
         visibleItems(window, [](QQuickItem* item) { return isA(item, "QQuickMenuBarItem"); }))
        menus.push_back(text(menu));
    EXPECT_EQ(menus, (Strings{"Lumaro", "Edit", "Window"}));
}

TEST_F(SettingsWindowTest, EveryTabShowsItsSectionsAndItsControlsWriteTheSettings) {
    QQuickWindow& window = open();

    visit(window, "General");
    EXPECT_EQ(sectionTitles(window), (Strings{"What to show", "Refresh"}));
    click(window, inside(named(window, "openAtLogin"), "QQuickSwitch"));
    EXPECT_TRUE(std::filesystem::exists(fixture.autostartEntry()));
    EXPECT_TRUE(fixture.model().startsAtLogin());
    click(window, inside(named(window, "openAtLogin"), "QQuickSwitch"));
    EXPECT_FALSE(std::filesystem::exists(fixture.autostartEntry()));
    EXPECT_FALSE(named(window, "loginItemProblem"));
    // Without its callback the button does nothing.
    click(window, named(window, "showWelcome"));
    int welcomes = 0;
    fixture.model().onShowWelcome = [&] {
        ++welcomes;
    };
    click(window, named(window, "showWelcome"));
    EXPECT_EQ(welcomes, 1);

    for (const char* empty : {"Following", "Markets"}) {
        visit(window, empty);
        EXPECT_TRUE(sectionTitles(window).empty()) << empty;
    }

    settings.setScrollSpeed(100);
    visit(window, "Ticker");
    EXPECT_EQ(sectionTitles(window), (Strings{"Motion", "The top row", "Extras"}));
    // Dragged from where it stands to just short of 40, it sticks at 40.
    QQuickItem* slider = inside(named(window, "speed"), "QQuickSlider");
    ASSERT_TRUE(slider);
    const QQuickItem* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_TRUE(handle);
    const auto xFor = [&](double speed) {
        const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
        const double extent = slider->property("availableWidth").toDouble() - handle->width();
        return slider->mapToScene(QPointF(left + extent * speed / 120, slider->height() / 2)).toPoint();
    };
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, centre(handle));
    QTest::mouseMove(&window, xFor(70));
    QTest::mouseMove(&window, xFor(38.6));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, xFor(38.6));
    EXPECT_EQ(settings.scrollSpeed(), 40);
    EXPECT_EQ(slider->property("value").toDouble(), 40);

    visit(window, "Alerts");
    EXPECT_EQ(sectionTitles(window),
              (Strings{"Notifications", "Cricket", "F1", "Tennis", "Football", "Markets", "Every event"}));
    click(window, named(window, "pulse:football.goal"));
    EXPECT_EQ(settings.mutedPulseKinds(), Strings{"football.goal"});
    EXPECT_FALSE(named(window, "pulse:football.goal")->property("checked").toBool());
    // Notify waits for notifications to be on.
    EXPECT_FALSE(named(window, "notify:football.goal")->isEnabled());

    visit(window, "Placement");
    EXPECT_EQ(sectionTitles(window), (Strings{"Where the ticker rests", "Other situations"}));
    click(window, inside(named(window, "fullWidth"), "QQuickSwitch"));
    EXPECT_EQ(settings.bandReach(), 2000);
    click(window, inside(named(window, "fullWidth"), "QQuickSwitch"));
    EXPECT_EQ(settings.bandReach(), 150);

    visit(window, "Data");
    EXPECT_TRUE(sectionTitles(window).empty());
    EXPECT_EQ(fixture.model().selectedTab(), Tab::data);
}

TEST_F(SettingsWindowTest, ControlsFollowChangesMadeElsewhere) {
    QQuickWindow& window = open(Tab::ticker);
    EXPECT_EQ(sectionTitles(window), (Strings{"Motion", "The top row", "Extras"}));
    settings.setTickerMode(TickerMode::page);
    EXPECT_FALSE(named(window, "speed")->isEnabled());
    settings.setTickerMode(TickerMode::scroll);
    EXPECT_TRUE(named(window, "speed")->isEnabled());
    settings.setScrollSpeed(80);
    EXPECT_EQ(inside(named(window, "speed"), "QQuickSlider")->property("value").toDouble(), 80);

    fixture.model().setSelectedTab(Tab::alerts);
    settings.setShowSports(false);
    EXPECT_EQ(sectionTitles(window), (Strings{"Notifications", "Markets", "Every event"}));

    fixture.model().setSelectedTab(Tab::placement);
    ASSERT_TRUE(named(window, "fullWidth"));
    settings.setPlacement(Placement::belowNotch);
    EXPECT_FALSE(named(window, "fullWidth"));
    EXPECT_TRUE(named(window, "stripWidth"));

    const auto quotaTexts = [&] {
        Strings texts;
        for (QQuickItem* line :
             visibleItems(window, [](QQuickItem* item) { return item->objectName() == "quotaLine"; }))
            texts.push_back(text(line));
        return texts;
    };
    fixture.model().setSelectedTab(Tab::general);
    EXPECT_TRUE(quotaTexts().empty());
    fixture.model().setQuotaLines({"one", "two", "three"});
    EXPECT_EQ(quotaTexts(), (Strings{"one", "two", "three"}));
}

TEST_F(SettingsWindowTest, ARefusedLoginItemShowsWhyAndStaysOff) {
    fixture.folder.write("config/autostart", "not a folder");
    QQuickWindow& window = open();
    click(window, inside(named(window, "openAtLogin"), "QQuickSwitch"));
    EXPECT_FALSE(inside(named(window, "openAtLogin"), "QQuickSwitch")->property("checked").toBool());
    const QQuickItem* problem = named(window, "loginItemProblem");
    ASSERT_TRUE(problem);
    EXPECT_TRUE(text(problem).starts_with("Couldn't write ")) << text(problem);
}

TEST_F(SettingsWindowTest, ClosingDropsTheWindowOnceItIsGoneAndShowingBuildsItAgain) {
    QQuickWindow* first = &open(Tab::markets);
    // Shown again while open: the same window, in the same place.
    const QPoint place = first->position();
    EXPECT_EQ(&open(), first);
    EXPECT_EQ(first->position(), place);
    EXPECT_EQ(fixture.model().selectedTab(), Tab::markets);

    // Reopened before the drop: kept.
    first->close();
    EXPECT_EQ(&open(), first);
    testing::runEventsFor(0);
    EXPECT_EQ(controller.window(), first);

    // Closed with its shortcut: dropped on the next turn, and built anew on the tab last shown.
    QTest::keyClick(first, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(controller.isWindowVisible());
    EXPECT_TRUE(testing::runEventsUntil([&] { return controller.window() == nullptr; }));
    QQuickWindow& second = open();
    EXPECT_EQ(named(second, "tabs")->property("currentIndex").toInt(), 2);
    open(Tab::alerts);
    EXPECT_EQ(named(second, "tabs")->property("currentIndex").toInt(), 4);

    EXPECT_EQ(log.messages(LogCategory::app),
              (Strings{"Settings opened", "Settings opened", "Settings closed", "Settings opened",
                       "Settings closed", "Settings opened", "Settings opened"}));
}

TEST_F(SettingsWindowTest, FollowsTheDesktopsPaletteWhileOpen) {
    QQuickWindow& window = open(Tab::alerts);
    const auto headerColour = [&] {
        return visibleItems(window, [](QQuickItem* item) { return item->objectName() == "sectionHeader"; })
            .front()
            ->property("color")
            .value<QColor>();
    };
    const auto background = [&] {
        return window.grabWindow().pixelColor(4, window.height() - 4);
    };
    EXPECT_GT(background().lightness(), 160);
    EXPECT_LT(headerColour().lightness(), 160);

    const QPalette desktop = QGuiApplication::palette();
    QPalette dark;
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
    EXPECT_LT(background().lightness(), 80);
    EXPECT_GT(headerColour().lightness(), 128);
    for (const std::string tab : {"General", "Alerts"})
        visit(window, tab, tab + "-dark");
    QGuiApplication::setPalette(desktop);
}

TEST_F(SettingsWindowTest, TheMenusListTheirCommandsWithTheirShortcuts) {
    QQuickWindow& window = open();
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
        const auto bar = visibleItems(
            window, [&](QQuickItem* item) { return isA(item, "QQuickMenuBarItem") && text(item) == menu; });
        ASSERT_EQ(bar.size(), 1u);
        click(window, bar.front());
        Strings shown;
        ASSERT_TRUE(testing::runEventsUntil([&] {
            shown.clear();
            for (QQuickItem* item :
                 visibleItems(window, [](QQuickItem* item) { return isA(item, "QQuickMenuItem"); })) {
                const QString keys = item->property("keys").toString();
                shown.push_back(text(item) + (keys.isEmpty() ? "" : " " + keys.toStdString()));
            }
            return !shown.empty();
        }));
        EXPECT_EQ(shown, entries);
        saveScreenshot(window, "menu-" + menu);
        click(window, bar.front());
        EXPECT_TRUE(testing::runEventsUntil([&] {
            return visibleItems(window, [](QQuickItem* item) { return isA(item, "QQuickMenuItem"); }).empty();
        }));
    }
}

TEST_F(SettingsWindowTest, AboutNamesTheVersion) {
    QQuickWindow& window = open();
    QObject* about = nullptr;
    for (QObject* object : window.findChildren<QObject*>("about"))
        about = object;
    ASSERT_TRUE(about);
    QMetaObject::invokeMethod(about, "open");
    EXPECT_TRUE(testing::runEventsUntil([&] {
        return !visibleItems(window, [](QQuickItem* item) { return text(item) == "Version 1.2.3"; }).empty();
    }));
    saveScreenshot(window, "about");
}

} // namespace
} // namespace corvane
