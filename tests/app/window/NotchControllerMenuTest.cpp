/*
 * Drives the open panel, its menus, link clicks and refreshes through a real controller over the
 * fixture's fakes. A test lets the controller settle, delivers items as the feed would and usually
 * sets the hover phase by hand, then clicks at points computed from the panel's current plan. The
 * fake window answers a menu inside the click call, so the effects can be checked as soon as the
 * click returns. Results are read from the settings, the log and the records in `parts`.
 */
#include "tests/app/window/NotchControllerFixture.h"

#include "app/panel/PanelModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::windowtest {
namespace {

// Sports and markets are off so that the rows a test counts on are the ones it delivers itself.
// Delivered items are listed all the same, a markets one included.
void noSources(AppSettings& settings) {
    settings.setShowSports(false);
    settings.setShowMarkets(false);
}

class NotchControllerMenuTest : public NotchControllerTest {
protected:
    // The controller with `items` delivered and the panel open.
    NotchController& openPanel(std::vector<TickerItem> items,
                               const std::function<void(AppSettings&)>& configure = noSources) {
        // Waits for the first load and the quotes before delivering, so the start-up work is over
        // when the test's items go in.
        NotchController& notch = running(configure);
        deliver({.items = std::move(items), .state = FeedPresentation::State::loaded});
        // Set directly, without pointer moves or hover delays; present() then brings the window in
        // line with the phase, and `false` leaves out the animation.
        notch.hover().phase = Phase::expanded;
        notch.present(false);
        return notch;
    }

    // The middle of the open panel's row `index`, in view coordinates.
    Point rowPoint(size_t index) const {
        // Row frames count downwards from the top of the list, while view y grows upwards, hence
        // the subtraction from the panel's top edge. With the top at 400, a viewport starting 10
        // down, a row centred at 30 and a scroll offset of 5, y is 400 - (10 + 30 - 5) = 365. A
        // row that is not in the plan makes at() throw.
        const PanelRenderer& panel = controller->panelList();
        const Rect frame = panel.plan().rowFrames.at(index);
        return {panel.rect().minX() + frame.midX(),
                panel.rect().maxY() - (panel.plan().viewport.minY() + frame.midY() - panel.scrollOffset())};
    }

    // Right-clicks at `point` and chooses `title` in the menu that opens.
    void choose(Point point, const std::string& title) {
        // The title must be in place before the click, because the fake menu compares it with its
        // entries during rightMouseDown(). A title no entry has opens the menu and chooses
        // nothing. Clearing it afterwards keeps a later menu from repeating the choice.
        parts.panel->choice = title;
        controller->notchView().rightMouseDown({point, point});
        parts.panel->choice.clear();
    }

    // The titles of the last menu, separators as "-".
    std::vector<std::string> lastMenu() const {
        // Needs at least one menu to have popped up, since back() on an empty list is undefined.
        // An entry counts as a separator when it has no tag, whatever its title.
        std::vector<std::string> titles;
        for (const MenuTarget::Item& item : parts.panel->menus.back().items)
            titles.push_back(item.tag ? item.title : "-");
        return titles;
    }

    // The id doubles as the item's text, which is why the menu titles quote "web".
    static TickerItem linked(const std::string& id, const std::string& link) {
        TickerItem item = tickerItem(id, "sports", id);
        item.link = Url::parse(link);
        return item;
    }
};

TEST_F(NotchControllerMenuTest, TheOpenPanelListsTheStripWithItsFooterUnderTheNotch) {
    NotchController& notch =
        openPanel({tickerItem("a", "sports", "Alpha"), tickerItem("q", "markets", "Quote")});
    const PanelRenderer& panel = notch.panelList();
    ASSERT_EQ(panel.rows().size(), 2u);
    // Sports beside prices: two columns, credits wrapped wide.
    EXPECT_EQ(panel.plan().width, PanelPlan::wideWidth);
    // Right under the notch and centred on it.
    const Rect& notchRect = notch.layout()->anchor;
    // View y grows upwards, so the panel's top edge meeting the notch's bottom edge means there is
    // no gap between them.
    EXPECT_EQ(panel.rect().maxY(), notchRect.minY());
    EXPECT_DOUBLE_EQ(panel.rect().midX(), notchRect.midX());
    EXPECT_EQ(panel.rect().height(), panel.plan().height);
    // The outline is the panel's size.
    EXPECT_EQ(notch.shown(), (ShapeState{0, 0, panel.plan().width, panel.plan().height}));
    EXPECT_FALSE(panel.footerLines().empty());
}

TEST_F(NotchControllerMenuTest, ANewUpdateWhileOpenResizesThePanelWithASpring) {
    NotchController& notch = openPanel({tickerItem("a")});
    const double before = notch.panelList().plan().height;
    std::vector<TickerItem> more;
    // Eight items replace the single one, so the plan has to grow.
    for (int i = 0; i < 8; ++i)
        more.push_back(tickerItem("item" + std::to_string(i)));
    deliver({.items = more, .state = FeedPresentation::State::loaded});
    EXPECT_GT(notch.panelList().plan().height, before);
    EXPECT_TRUE(notch.morph());
    // No time has passed since the update, so the shape already reports the height the spring is
    // heading for, not a step on the way.
    EXPECT_EQ(notch.shown()->stripHeight, notch.panelList().plan().height);
}

TEST_F(NotchControllerMenuTest, AClickOnARowOpensItsWebLinkAndNothingElse) {
    // One row for each case: a web link, a link with another scheme, and no link at all. Only the
    // first may reach openURL().
    NotchController& notch = openPanel({linked("web", "https://example.org/match"),
                                        linked("mail", "mailto:someone@example.org"), tickerItem("plain")});
    notch.notchView().mouseUp(rowPoint(0));
    notch.notchView().mouseUp(rowPoint(1));
    notch.notchView().mouseUp(rowPoint(2));
    EXPECT_EQ(parts.opened, (std::vector<std::string>{"https://example.org/match"}));
    // The panel stays open.
    EXPECT_EQ(notch.hover().phase, Phase::expanded);
    const auto window = log.messages(LogCategory::window);
    EXPECT_NE(std::find(window.begin(), window.end(), "Opening https://example.org/match"), window.end());
}

TEST_F(NotchControllerMenuTest, TheContextMenuIsBuiltForTheRowUnderThePointer) {
    openPanel({linked("web", "https://example.org/match")});
    // Opens the menu without choosing, so just its contents are examined.
    choose(rowPoint(0), "");
    EXPECT_EQ(lastMenu(), (std::vector<std::string>{
                              "Pause Ticker", "Refresh Now", "-", "Open \u201cweb\u201d",
                              "Pin \u201cweb\u201d Left of the Notch",
                              "Pin \u201cweb\u201d Right of the Notch", "Add to Favourites",
                              "Hide for 1 Hour", "-", "Demo Mode", "Settings\u2026", "-", "Quit Lumaro"}));
    // Off every row: the general entries only.
    choose({5, 5}, "");
    EXPECT_EQ(lastMenu(), (std::vector<std::string>{"Pause Ticker", "Refresh Now", "-", "Demo Mode",
                                                    "Settings\u2026", "-", "Quit Lumaro"}));
}

TEST_F(NotchControllerMenuTest, EachActionWritesTheSettingsItNames) {
    NotchController& notch =
        openPanel({tickerItem("a", "sports", "Alpha"), tickerItem("b", "sports", "Beta")});
    AppSettings& settings = notch.settings();
    // The settings hold the panel's stable ids, not the raw item ids, so the expectations use the
    // same conversion.
    const std::string a = PanelModel::stableID("a");

    choose(rowPoint(0), "Pin \u201cAlpha\u201d Right of the Notch");
    EXPECT_EQ(settings.pinnedSide(), PinSide::right);
    EXPECT_EQ(settings.pinnedItemID(), a);
    // Unpinning clears the item but keeps the side last chosen.
    choose(rowPoint(0), "Unpin \u201cAlpha\u201d");
    EXPECT_EQ(settings.pinnedItemID(), std::nullopt);
    EXPECT_EQ(settings.pinnedSide(), PinSide::right);

    // A favourite goes to the end of the list, once.
    settings.setFavouriteIDs({a, "x", a});
    choose(rowPoint(0), "Add to Favourites");
    EXPECT_EQ(settings.favouriteIDs(), (std::vector<std::string>{"x", a}));

    // Hidden for an hour, the other hidden items kept.
    settings.setHiddenItems({{"other", testNow + 60}});
    // The controller's clock is fixed at testNow, so the expiry is exactly 3600 seconds later.
    choose(rowPoint(0), "Hide for 1 Hour");
    EXPECT_EQ(settings.hiddenItems(),
              (std::map<std::string, Instant>{{"other", testNow + 60}, {a, testNow + 3600}}));

    // The entries from here on are the general ones, which do not depend on the row that was
    // clicked.
    choose(rowPoint(1), "Refresh Now");
    const auto feed = log.messages(LogCategory::feed);
    EXPECT_NE(std::find(feed.begin(), feed.end(), "Refresh requested"), feed.end());

    choose(rowPoint(1), "Settings\u2026");
    // The single nullopt means the window was shown once, with no particular tab asked for.
    EXPECT_EQ(parts.settingsWindow->tabs, (std::vector<std::optional<SettingsModel::Tab>>{std::nullopt}));

    ASSERT_TRUE(settings.demoMode());
    choose(rowPoint(1), "Demo Mode");
    EXPECT_FALSE(settings.demoMode());

    // Still zero, so none of the choices above asked the program to end. The fake only counts the
    // request, which lets the test go on.
    EXPECT_EQ(parts.terminations, 0);
    choose(rowPoint(1), "Quit Lumaro");
    EXPECT_EQ(parts.terminations, 1);
}

TEST_F(NotchControllerMenuTest, PausingTheTickerStopsTheRowButNotTheFeedAndTheFooterSaysSo) {
    NotchController& notch = openPanel({tickerItem("a")});
    choose(rowPoint(0), "Pause Ticker");
    const std::vector<std::string>& footer = notch.panelList().footerLines();
    EXPECT_NE(std::find(footer.begin(), footer.end(), "Ticker paused"), footer.end())
        << ::testing::PrintToString(footer);
    EXPECT_TRUE(notch.stripTicker().isPaused());
    // Pausing from the menu holds the strip alone; the feed has no reason to pause and keeps
    // updating.
    EXPECT_EQ(notch.feed().pauseReasons(), PauseReasons{});
    choose(rowPoint(0), "Resume Ticker");
    const std::vector<std::string>& resumed = notch.panelList().footerLines();
    EXPECT_EQ(std::find(resumed.begin(), resumed.end(), "Ticker paused"), resumed.end());
}

TEST_F(NotchControllerMenuTest, APinButtonOpensThePinMenuAtTheButtonInsteadOfTheLink) {
    NotchController& notch = openPanel({linked("web", "https://example.org/match")});
    const Point onRow = rowPoint(0);
    // Ten points inside the row's right edge, at the row's own height. The assertion below
    // confirms that this hits the pin button before the click relies on it.
    const Point onPin{notch.panelList().rect().minX() + notch.panelList().plan().rowFrames[0].maxX() - 10,
                      onRow.y};
    ASSERT_TRUE(notch.panelList().pinRow(onPin));
    parts.panel->choice = "Pin \u201cweb\u201d Left of the Notch";
    notch.notchView().mouseUp(onPin);
    EXPECT_TRUE(parts.opened.empty());
    ASSERT_EQ(parts.panel->menus.size(), 1u);
    // The menu is anchored at the button's own point, not at the place clicked.
    EXPECT_EQ(parts.panel->menus[0].location, *notch.panelList().pinPoint(PanelModel::stableID("web")));
    EXPECT_EQ(notch.settings().pinnedItemID(), PanelModel::stableID("web"));
}

TEST_F(NotchControllerMenuTest, PointerMovesWhileTheMenuIsUpAreIgnoredAndReplayedWhenItCloses) {
    NotchController& notch = openPanel({tickerItem("a")});
    // While the menu is up the pointer leaves the panel; nothing follows it...
    parts.panel->duringMenu = [&] {
        // Runs inside popUpMenu(). The pointer is in screen space, 550 above view space, so view y
        // 100 becomes 650, below the panel.
        parts.panel->movePointer({756, 100 + 550});
        EXPECT_FALSE(notch.hover().pending);
    };
    choose(rowPoint(0), "");
    // ...until the menu closes: then the panel starts closing.
    ASSERT_TRUE(notch.hover().pending);
    EXPECT_EQ(notch.hover().pending->target, Phase::resting);
}

TEST_F(NotchControllerMenuTest, ARightClickOnTheDroppedStripFindsTheItemItShows) {
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setTickerMode(TickerMode::pinned);
        settings.setPinnedItemID("a");
    });
    deliver({.items = {tickerItem("a", "sports", "Alpha")}, .state = FeedPresentation::State::loaded});
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    // The middle of the notch, which spans 650 to 862, gives x 756. View y 390 is 940 on screen,
    // 10 points below the top row's lower edge at 950 and so on the dropped strip.
    choose({756, 390}, "");
    const std::vector<std::string> titles = lastMenu();
    // This entry is missing from the menu opened off every row, so its presence shows that the
    // item was found.
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Hide for 1 Hour"), titles.end())
        << ::testing::PrintToString(titles);
}

TEST_F(NotchControllerMenuTest, ThePollRefreshesTheOpenPanelOnceASecond) {
    NotchController& notch = openPanel({tickerItem("a")});
    // Goes back to the strip so that the panel opens through the pointer and the hover timer,
    // rather than by the phase openPanel() assigns.
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    parts.panel->movePointer({756, 390 + 550});
    // The extra microsecond carries the clock past the delay despite rounding.
    timers.advance(0.3 + 1e-6); // resting on the strip opens the panel
    ASSERT_EQ(notch.hover().phase, Phase::expanded);
    ASSERT_FALSE(notch.panelList().rows().front().isPinned);
    // Pinned from elsewhere: nothing tells the panel, but within a second the
    // poll's refresh shows it.
    notch.settings().setPinnedItemID(PanelModel::stableID("a"));
    // Checked before time moves, to show that the change comes from the poll and not from the
    // settings write itself.
    EXPECT_FALSE(notch.panelList().rows().front().isPinned);
    timers.advance(1);
    EXPECT_TRUE(notch.panelList().rows().front().isPinned);
}

} // namespace
} // namespace corvane::windowtest
