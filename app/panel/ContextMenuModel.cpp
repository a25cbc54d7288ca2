/*
 * Builds the menus as lists of plain entries from the arguments alone, so the same row and flags
 * give the same menu. Entries that switch something carry the state to set, not a request to flip
 * it: the current flag is inverted while building, so the action matches the text the user read.
 * pinEntries() makes the pin part for entries() and also serves as a menu of its own.
 */
#include "app/panel/ContextMenuModel.h"

#include "app/panel/PanelModel.h"

#include <string>

namespace corvane {

namespace {

using Action = MenuEntry::Action;

// The row's title between typographic double quotes.
std::string quoted(const PanelRow& row) {
    return "\u201c" + row.title + "\u201d";
}

MenuEntry entry(std::string title, Action action, bool isChecked = false) {
    return {std::move(title), std::move(action), isChecked};
}

} // namespace

std::vector<MenuEntry> ContextMenuModel::entries(const std::optional<PanelRow>& row, PinSide pinnedSide,
                                                 bool isTickerPaused, bool isDemo) {
    std::vector<MenuEntry> entries{
        entry(isTickerPaused ? "Resume Ticker" : "Pause Ticker", Action::SetTickerPaused{!isTickerPaused}),
        entry("Refresh Now", Action::Refresh{}),
        MenuEntry::separator(),
    };
    if (row && row->isRealItem) {
        // Drops a trailing "#" and number, so a row with the id "x#2" acts on "x".
        const std::string id = PanelModel::stableID(row->id);
        // Only a web link is offered: nothing else would be opened.
        if (row->link && row->link->isWebLink())
            entries.push_back(entry("Open " + quoted(*row), Action::Open{*row->link}));
        for (MenuEntry& pin : pinEntries(*row, pinnedSide))
            entries.push_back(std::move(pin));
        entries.push_back(entry(row->isFavourite ? "Remove from Favourites" : "Add to Favourites",
                                Action::SetFavourite{id, !row->isFavourite}));
        entries.push_back(entry("Hide for 1 Hour", Action::Hide{id}));
        // Added inside the block, so a menu without an item does not get two separators in a row.
        entries.push_back(MenuEntry::separator());
    }
    entries.push_back(entry("Demo Mode", Action::SetDemo{!isDemo}, isDemo));
    entries.push_back(entry("Settings\u2026", Action::Settings{}));
    entries.push_back(MenuEntry::separator());
    entries.push_back(entry("Quit Lumaro", Action::Quit{}));
    return entries;
}

std::vector<MenuEntry> ContextMenuModel::pinEntries(const PanelRow& row, PinSide pinnedSide) {
    const std::string id = PanelModel::stableID(row.id);
    const std::string title = quoted(row);
    if (!row.isPinned)
        return {entry("Pin " + title + " Left of the Notch", Action::Pin{id, PinSide::left}),
                entry("Pin " + title + " Right of the Notch", Action::Pin{id, PinSide::right})};
    const PinSide other = pinnedSide == PinSide::left ? PinSide::right : PinSide::left;
    // Moving is the same action as pinning, with the other side: an item pinned left gets Pin with
    // its own id and PinSide::right.
    return {entry("Move " + title + " to the " + (other == PinSide::left ? "Left" : "Right"),
                  Action::Pin{id, other}),
            entry("Unpin " + title, Action::Pin{std::nullopt, pinnedSide})};
}

} // namespace corvane
