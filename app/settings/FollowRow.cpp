/*
 * Builds a row's texts from the follow's kind and sport and from its star; caption() puts the
 * sport's display name before what kindText() returns.
 */
#include "app/settings/FollowRow.h"

namespace corvane {

std::string FollowRow::kindText(const Follow& follow) {
    switch (follow.kind) {
    case Follow::Kind::team:
        return "Team";
    case Follow::Kind::player:
        return follow.sport == Sport::f1 ? "Driver" : "Player";
    case Follow::Kind::competition:
        return "Competition";
    case Follow::Kind::all:
        return "Everything";
    }
    // The switch has no default, so a kind without a case ends here with an empty text.
    return "";
}

std::string FollowRow::caption(const Follow& follow) {
    return std::string(displayName(follow.sport)) + " · " + kindText(follow);
}

std::string_view FollowRow::starTooltip(bool isFavourite) {
    return isFavourite ? "Starred: comes first in the ticker" : "Star to bring it to the front";
}

} // namespace corvane
