#pragma once

#include "app/panel/MenuEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The target of the context menu's and the pin menu's items. Building a menu
// numbers the entries that have an action (their tags) and remembers those
// actions; the pop-up reports the tag of the item chosen, and the target hands
// its action on. Building a menu forgets the previous one's actions, so only
// the items of the menu built last can act. Main thread only.
class MenuTarget {
public:
    // One item of a pop-up menu: a separator has no tag.
    struct Item {
        std::string title;
        std::optional<int> tag;
        bool isChecked = false;
        bool operator==(const Item&) const = default;
    };

    // Called with the chosen action. Set by the owner.
    std::function<void(const MenuEntry::Action&)> onChoose;

    // The items of a menu of `entries`, in order: an entry without an action is
    // a separator; every other one is tagged with its action's index.
    std::vector<Item> menu(const std::vector<MenuEntry>& entries);
    // The item tagged `tag` was chosen. A tag of no item of the latest menu, or
    // no onChoose, does nothing.
    void chosen(int tag) const;

    const std::vector<MenuEntry::Action>& actions() const { return m_actions; }

private:
    std::vector<MenuEntry::Action> m_actions;
};

} // namespace corvane
