#pragma once

#include "sports/providers/EntityResult.h"

#include <string>

namespace corvane {

// The texts of the one-click suggestions under the Following tab's search: a
// small button per entry, laid out by FlowLayout. Pure; any thread.
class QuickPicks {
public:
    QuickPicks() = delete;

    // The button's title: "All" for a whole sport, a player's last word (the
    // whole name when it has no word), a team's or competition's whole name.
    static std::string label(const EntityResult& entry);
    // "Follow " or, once followed, "Following " and the entry's whole name.
    static std::string tooltip(const EntityResult& entry, bool isFollowed);
};

} // namespace corvane
