#pragma once

#include "app/panel/MenuEntry.h"
#include "app/panel/PanelRow.h"
#include "app/ticker/PinSide.h"

#include <optional>
#include <vector>

namespace corvane {

// The entries of the context menu (a right click on the strip or on a panel
// row) and of a row's pin menu, as plain values; the window turns them into a
// menu and performs the chosen action. Item actions act on the row's stable id
// (PanelModel::stableID). Pure; any thread (the window calls it on the main
// thread).
class ContextMenuModel {
public:
    ContextMenuModel() = delete;

    // The context menu for the row under the pointer, or for none: pause or
    // resume, refresh, then for a fetched item its "Open “title”" (only for an
    // http or https link), the pin entries, the favourite toggle and "Hide for 1
    // Hour", then Demo Mode (checked while on), "Settings…" and "Quit Lumaro",
    // with separators between the groups. The placeholder gets the entries of no
    // row.
    static std::vector<MenuEntry> entries(const std::optional<PanelRow>& row, PinSide pinnedSide,
                                          bool isTickerPaused, bool isDemo);

    // The pin menu of a row, also the pin part of the context menu: "Pin “title”
    // Left of the Notch" and "… Right of the Notch" for a row that is not pinned;
    // for a pinned one "Move “title” to the Right" (or Left: the other side of
    // `pinnedSide`) and "Unpin “title”", whose action carries no id and keeps
    // the side.
    static std::vector<MenuEntry> pinEntries(const PanelRow& row, PinSide pinnedSide);
};

} // namespace corvane
