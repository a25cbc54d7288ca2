/*
 * Builds pop-up items and later turns a chosen tag back into its action, using the position in one
 * action list for both.
 */
#include "app/window/MenuTarget.h"

namespace corvane {

std::vector<MenuTarget::Item> MenuTarget::menu(const std::vector<MenuEntry>& entries) {
    m_actions.clear();
    std::vector<Item> items;
    items.reserve(entries.size());
    for (const MenuEntry& entry : entries) {
        if (!entry.action) {
            items.push_back({entry.title, std::nullopt, false});
            continue;
        }
        // Read before the push: action, separator, action gives tags 0, none and 1.
        items.push_back({entry.title, static_cast<int>(m_actions.size()), entry.isChecked});
        m_actions.push_back(*entry.action);
    }
    return items;
}

void MenuTarget::chosen(int tag) const {
    if (tag < 0 || static_cast<size_t>(tag) >= m_actions.size() || !onChoose)
        return;
    onChoose(m_actions[static_cast<size_t>(tag)]);
}

} // namespace corvane
