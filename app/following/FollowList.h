#pragma once

#include "engine/items/LiveItem.h"
#include "sports/model/Follow.h"
#include "sports/model/Sport.h"
#include "sports/providers/EntityResult.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

// The rules for reading and editing the user's follow list, so that the
// settings, the first-run flow, the source factory and the feed treat it alike.
//
// The empty list means every sport and everything in it. Its expanded form is the
// four whole-sport follows in `offered` order; the editing operations work on the
// expanded form and return the normalized form, in which exactly that expanded
// form is the empty list again. Every operation is a pure function; an argument
// that matches nothing gives the input list back as it was.
class FollowList {
public:
    FollowList() = delete;

    // The sports the application offers, in the order of the expanded form.
    static constexpr std::array<Sport, 4> offered{Sport::f1, Sport::cricket, Sport::tennis, Sport::football};
    // The sports a real (non-demo) source serves.
    static inline const std::set<Sport> live{Sport::f1, Sport::cricket, Sport::tennis, Sport::football};

    // The empty list when `follows` is exactly the four whole-sport follows in
    // `offered` order; otherwise `follows`.
    static std::vector<Follow> normalized(std::vector<Follow> follows);

    // The four whole-sport follows for the empty list; any other list as it is.
    // What the settings list, and what the editing operations' offsets count in.
    static std::vector<Follow> expanded(const std::vector<Follow>& follows);

    // The sports of the list; every sport for the empty list.
    static std::set<Sport> sports(const std::vector<Follow>& follows);

    // What the sports sources get: every follow without its favourite mark, sorted
    // by id (stably), so that marks and the user's order never change their input.
    static std::vector<Follow> forProviders(std::vector<Follow> follows);

    // The codes of every follow that is not a whole sport: what the texts emphasise.
    static std::set<std::string> emphasis(const std::vector<Follow>& follows);

    // Item id to the position (from 0) of the first favourite follow, whole sports
    // aside, that matches the item's tags; items no favourite matches are left out.
    static std::unordered_map<std::string, int64_t> favouriteRanks(const std::vector<Follow>& follows,
                                                                   const std::vector<LiveItemPtr>& items);

    // The whole-sport follows of the sports named in `names` (raw values; other
    // names and repeats ignored), in `offered` order; the empty list when none or
    // all four are named. Reads the older settings layout.
    static std::vector<Follow> migrated(const std::vector<std::string>& names);

    // Switches a whole sport on (appended at the end) or off (every follow of it
    // removed). The last sport left cannot be switched off.
    static std::vector<Follow> toggled(Sport sport, const std::vector<Follow>& follows);

    // Adds the result's follow at the end unless its id is followed already; a
    // team, player or competition replaces the whole-sport follow of its sport.
    static std::vector<Follow> adding(const EntityResult& result, const std::vector<Follow>& follows);

    // Removes the first follow with `id`. The last follow cannot be removed, and a
    // sport left with no follow gets its whole-sport follow where the removed one was.
    static std::vector<Follow> removing(std::string_view id, const std::vector<Follow>& follows);

    // Drag to reorder: the follows at `offsets` (positions outside the list are
    // ignored) move, in their order, to before position `destination` of the list
    // as it was; a destination past the end moves them to the end.
    static std::vector<Follow> moving(const std::set<size_t>& offsets, size_t destination,
                                      const std::vector<Follow>& follows);

    // Moves the follow with `id` by `step` places (negative: towards the front),
    // held within the list.
    static std::vector<Follow> moving(std::string_view id, int64_t step, const std::vector<Follow>& follows);

    // The follows of `sport` first, in their order (its whole-sport follow when it
    // has none), then all the others.
    static std::vector<Follow> bringingToFront(Sport sport, const std::vector<Follow>& follows);

    // Inverts the favourite mark of the follows with `id`; whole-sport follows are
    // never favourites. The list is neither expanded nor normalized.
    static std::vector<Follow> togglingFavourite(std::string_view id, std::vector<Follow> follows);
};

} // namespace corvane
