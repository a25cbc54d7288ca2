#pragma once

#include "app/panel/MenuEntry.h"

#include <functional>

namespace corvane {

// The target of the context menu's and the pin menu's entries: the pop-up menu
// hands it the action of the entry the user chose. Main thread only.
class MenuTarget {
public:
    // Called with the chosen action. Set by the owner.
    std::function<void(const MenuEntry::Action&)> onChoose;

    void choose(const MenuEntry::Action& action) const {
        if (onChoose)
            onChoose(action);
    }
};

} // namespace corvane
