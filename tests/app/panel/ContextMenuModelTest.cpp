/*
 * Checks the menu that ContextMenuModel builds from an optional PanelRow, the pin side and the
 * paused and demo flags. Expected menus are put together with entry(), joined() and general() and
 * compared as whole vectors, so order and length count as well as content. Rows start from
 * fetched() and are adjusted case by case, and the tests share no state. Some tests read entries
 * by position: pause, refresh and a separator fill indexes 0 to 2, so the entries for a row start
 * at 3.
 */
#include "app/panel/ContextMenuModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Action = MenuEntry::Action;
using Entries = std::vector<MenuEntry>;

MenuEntry entry(std::string title, Action action, bool isChecked = false) {
    return {std::move(title), std::move(action), isChecked};
}

// The default id carries a "#2" suffix, so a test can tell whether an action holds the row's own
// id or the stable "cricket:1".
PanelRow fetched(std::string id = "cricket:1#2") {
    PanelRow row;
    row.id = std::move(id);
    row.title = "IND v AUS";
    row.category = "sports";
    row.link = Url::webLink("https://example.com/match/1");
    return row;
}

// The entries every menu ends with.
Entries general(bool isDemo) {
    // The action carries the state to switch to, while the check mark shows the current one: with
    // isDemo true the entry is checked and holds SetDemo{false}.
    return {entry("Demo Mode", Action::SetDemo{!isDemo}, isDemo), entry("Settings\u2026", Action::Settings{}),
            MenuEntry::separator(), entry("Quit Lumaro", Action::Quit{})};
}

Entries joined(Entries head, const Entries& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(ContextMenuModelTest, WithoutARowOnlyTheGeneralEntries) {
    PanelRow placeholder = fetched("placeholder");
    // A row is present in this case, but because isRealItem is false the menu has to equal the one
    // for no row at all.
    placeholder.isRealItem = false;
    placeholder.link.reset();
    const Entries running = joined({entry("Pause Ticker", Action::SetTickerPaused{true}),
                                    entry("Refresh Now", Action::Refresh{}), MenuEntry::separator()},
                                   general(false));
    // SetTickerPaused holds the wanted state too, so a paused ticker offers "Resume Ticker" with
    // false.
    const Entries pausedInDemo = joined({entry("Resume Ticker", Action::SetTickerPaused{false}),
                                         entry("Refresh Now", Action::Refresh{}), MenuEntry::separator()},
                                        general(true));
    struct Row {
        const char* name;
        std::optional<PanelRow> row;
        bool paused;
        bool demo;
        Entries entries;
    };
    const Row rows[] = {
        {"no row", std::nullopt, false, false, running},
        {"the placeholder", placeholder, false, false, running},
        {"paused, in demo mode", std::nullopt, true, true, pausedInDemo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ContextMenuModel::entries(row.row, PinSide::left, row.paused, row.demo), row.entries);
    }
}

TEST(ContextMenuModelTest, AFetchedRowActsOnItsStableID) {
    // Nine entries and the four general ones make 13. The pin, favourite and hide actions all hold
    // "cricket:1" although the row's id is "cricket:1#2".
    const Entries expected = joined(
        {entry("Pause Ticker", Action::SetTickerPaused{true}), entry("Refresh Now", Action::Refresh{}),
         MenuEntry::separator(), entry("Open \u201cIND v AUS\u201d", Action::Open{*fetched().link}),
         entry("Pin \u201cIND v AUS\u201d Left of the Notch", Action::Pin{"cricket:1", PinSide::left}),
         entry("Pin \u201cIND v AUS\u201d Right of the Notch", Action::Pin{"cricket:1", PinSide::right}),
         entry("Add to Favourites", Action::SetFavourite{"cricket:1", true}),
         entry("Hide for 1 Hour", Action::Hide{"cricket:1"}), MenuEntry::separator()},
        general(false));
    EXPECT_EQ(ContextMenuModel::entries(fetched(), PinSide::left, false, false), expected);
}

TEST(ContextMenuModelTest, OpenOnlyForAWebLinkAndTheFavouriteToggle) {
    PanelRow noLink = fetched();
    noLink.link.reset();
    PanelRow fileLink = fetched();
    fileLink.link = Url::parse("file:///etc/passwd");
    // Parsing has to succeed, or this case would only repeat the one with no link.
    ASSERT_TRUE(fileLink.link);
    PanelRow favourite = fetched("tennis:4");
    favourite.isFavourite = true;
    struct Row {
        const char* name;
        PanelRow row;
        bool opens;
        MenuEntry favourite;
    };
    const Row rows[] = {
        {"a web link", fetched(), true, entry("Add to Favourites", Action::SetFavourite{"cricket:1", true})},
        {"no link", noLink, false, entry("Add to Favourites", Action::SetFavourite{"cricket:1", true})},
        {"a link that is not http or https", fileLink, false,
         entry("Add to Favourites", Action::SetFavourite{"cricket:1", true})},
        {"a favourite", favourite, true,
         entry("Remove from Favourites", Action::SetFavourite{"tennis:4", false})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Entries entries = ContextMenuModel::entries(row.row, PinSide::left, false, false);
        // Index 3 is read next, so a menu that is too short ends the test here.
        ASSERT_GE(entries.size(), 4u);
        EXPECT_EQ(entries[3].title.starts_with("Open "), row.opens);
        // "Open" takes index 3 when it is there and moves the pin entries to 4. From there come
        // two pin entries, the favourite toggle, "Hide" and a separator, hence the 5: 4 + 5 + 4 =
        // 13 entries with a web link, 12 without.
        const size_t pins = row.opens ? 4 : 3;
        EXPECT_EQ(entries.size(), pins + 5 + general(false).size());
        EXPECT_EQ(entries[pins + 2], row.favourite);
        EXPECT_EQ(entries[pins + 3].title, "Hide for 1 Hour");
    }
}

TEST(ContextMenuModelTest, PinEntries) {
    PanelRow pinned = fetched();
    pinned.isPinned = true;
    struct Row {
        const char* name;
        PanelRow row;
        PinSide side;
        Entries entries;
    };
    // An unpinned row offers both sides, left first, even when the side passed in is right. A
    // pinned row offers a move to the other side, and its unpin action has no id but keeps the
    // current side.
    const Row rows[] = {
        {"not pinned",
         fetched(),
         PinSide::right,
         {entry("Pin \u201cIND v AUS\u201d Left of the Notch", Action::Pin{"cricket:1", PinSide::left}),
          entry("Pin \u201cIND v AUS\u201d Right of the Notch", Action::Pin{"cricket:1", PinSide::right})}},
        {"pinned on the left",
         pinned,
         PinSide::left,
         {entry("Move \u201cIND v AUS\u201d to the Right", Action::Pin{"cricket:1", PinSide::right}),
          entry("Unpin \u201cIND v AUS\u201d", Action::Pin{std::nullopt, PinSide::left})}},
        {"pinned on the right",
         pinned,
         PinSide::right,
         {entry("Move \u201cIND v AUS\u201d to the Left", Action::Pin{"cricket:1", PinSide::left}),
          entry("Unpin \u201cIND v AUS\u201d", Action::Pin{std::nullopt, PinSide::right})}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ContextMenuModel::pinEntries(row.row, row.side), row.entries);
        // The context menu carries the same pin entries.
        const Entries entries = ContextMenuModel::entries(row.row, row.side, false, false);
        // These rows have a web link, so "Open" is at index 3 and the two pin entries are at 4 and
        // 5.
        EXPECT_EQ(Entries(entries.begin() + 4, entries.begin() + 6), row.entries);
    }
}

} // namespace
} // namespace corvane
