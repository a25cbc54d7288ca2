#pragma once

#include "sports/model/Follow.h"

#include <string>
#include <string_view>

namespace corvane {

// The texts of one followed entry's row in the Following tab. What its buttons
// and menu do is FollowingTab's. Pure; any thread.
class FollowRow {
public:
    FollowRow() = delete;

    // What kind of entry it is: "Team", "Driver" (an F1 player), "Player",
    // "Competition" or "Everything" (a whole sport).
    static std::string kindText(const Follow& follow);
    // The line under the name: the sport and the kind, "F1 · Driver".
    static std::string caption(const Follow& follow);
    // The star's tooltip, by whether the entry is starred.
    static std::string_view starTooltip(bool isFavourite);
};

} // namespace corvane
