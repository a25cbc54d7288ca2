/*
 * Edits follow lists by value. Most edits follow one path: expand the given list, change the copy,
 * normalize the result, so an edit that ends at the standard four whole sports returns the empty
 * list. Where an edit has nothing to do it returns the given list, not the expanded one, so an
 * empty list stays empty. Positions and offsets count in the expanded form.
 */
#include "app/following/FollowList.h"

#include <algorithm>

namespace corvane {

namespace {

bool hasSport(const std::vector<Follow>& follows, Sport sport) {
    return std::ranges::any_of(follows, [sport](const Follow& f) { return f.sport == sport; });
}

std::vector<Follow> wholeSports(const auto& sports) {
    std::vector<Follow> out;
    for (Sport sport : sports)
        out.push_back(Follow::all(sport));
    return out;
}

} // namespace

std::vector<Follow> FollowList::normalized(std::vector<Follow> follows) {
    // Order counts: the same four whole sports with tennis first stay a list of four, which keeps
    // the user's order.
    if (follows == wholeSports(offered))
        return {};
    return follows;
}

std::vector<Follow> FollowList::expanded(const std::vector<Follow>& follows) {
    if (follows.empty())
        return wholeSports(offered);
    return follows;
}

std::set<Sport> FollowList::sports(const std::vector<Follow>& follows) {
    if (follows.empty())
        return {offered.begin(), offered.end()};
    std::set<Sport> out;
    for (const auto& follow : follows)
        out.insert(follow.sport);
    return out;
}

std::vector<Follow> FollowList::forProviders(std::vector<Follow> follows) {
    for (auto& follow : follows)
        follow.isFavourite = false;
    std::ranges::stable_sort(follows, {}, &Follow::id);
    return follows;
}

std::set<std::string> FollowList::emphasis(const std::vector<Follow>& follows) {
    std::set<std::string> out;
    // The empty list needs no expanding here, since whole sports add no codes.
    for (const auto& follow : follows)
        if (follow.kind != Follow::Kind::all)
            out.insert(follow.codes.begin(), follow.codes.end());
    return out;
}

std::unordered_map<std::string, int64_t> FollowList::favouriteRanks(const std::vector<Follow>& follows,
                                                                    const std::vector<LiveItemPtr>& items) {
    // Pointers into follows, which is not changed while they are in use. Ranks count in this
    // shorter list: favourites at positions 1 and 3 of follows get ranks 0 and 1.
    std::vector<const Follow*> favourites;
    for (const auto& follow : follows)
        if (follow.isFavourite && follow.kind != Follow::Kind::all)
            favourites.push_back(&follow);
    std::unordered_map<std::string, int64_t> ranks;
    if (favourites.empty())
        return ranks;
    for (const auto& item : items) {
        if (!item)
            continue;
        const auto tags = item->tags();
        for (size_t rank = 0; rank < favourites.size(); ++rank) {
            if (favourites[rank]->matches(tags)) {
                ranks.insert_or_assign(item->id(), static_cast<int64_t>(rank));
                // The first match is the best rank, so later favourites must not overwrite it.
                break;
            }
        }
    }
    return ranks;
}

std::vector<Follow> FollowList::migrated(const std::vector<std::string>& names) {
    std::set<Sport> named;
    for (const auto& name : names)
        if (auto sport = fromRawValue<Sport>(std::string_view(name)))
            named.insert(*sport);
    std::vector<Follow> out;
    // Walking the offered sports rather than the names fixes the order and drops repeats: tennis
    // and F1 named gives F1, tennis.
    for (Sport sport : offered)
        if (named.contains(sport))
            out.push_back(Follow::all(sport));
    return normalized(std::move(out));
}

std::vector<Follow> FollowList::toggled(Sport sport, const std::vector<Follow>& follows) {
    std::vector<Follow> list = expanded(follows);
    if (!hasSport(list, sport)) {
        // Appending can leave an order of its own: tennis switched off and on again gives F1,
        // cricket, football, tennis, which is not folded into the empty list.
        list.push_back(Follow::all(sport));
        return normalized(std::move(list));
    }
    // Counts sports, not follows: three teams of one sport are still the last sport, and stay.
    if (sports(list).size() < 2)
        return follows;
    std::erase_if(list, [sport](const Follow& f) { return f.sport == sport; });
    return normalized(std::move(list));
}

std::vector<Follow> FollowList::adding(const EntityResult& result, const std::vector<Follow>& follows) {
    std::vector<Follow> list = expanded(follows);
    if (std::ranges::any_of(list, [&result](const Follow& f) { return f.id == result.id; }))
        return follows;
    // Adding a tennis player to the empty list gives F1, cricket and football whole, then the
    // player. Adding a whole sport instead leaves that sport's single follows in place.
    if (result.kind != Follow::Kind::all)
        std::erase_if(list, [&result](const Follow& f) {
            return f.kind == Follow::Kind::all && f.sport == result.sport;
        });
    list.push_back(result.follow());
    return normalized(std::move(list));
}

std::vector<Follow> FollowList::removing(std::string_view id, const std::vector<Follow>& follows) {
    std::vector<Follow> list = expanded(follows);
    const auto found = std::ranges::find(list, id, &Follow::id);
    if (found == list.end())
        return follows;
    // The position and a copy are taken first, because erasing invalidates the iterator.
    const auto position = found - list.begin();
    const Follow removed = *found;
    list.erase(found);
    if (removed.kind == Follow::Kind::all) {
        if (list.empty())
            return follows;
        return normalized(std::move(list));
    }
    // Removing the one tennis player from F1, player, cricket gives F1, tennis, cricket. The
    // position is at most the shortened list's size, so the insertion is valid.
    if (!hasSport(list, removed.sport))
        list.insert(list.begin() + position, Follow::all(removed.sport));
    return normalized(std::move(list));
}

std::vector<Follow> FollowList::moving(const std::set<size_t>& offsets, size_t destination,
                                       const std::vector<Follow>& follows) {
    std::vector<Follow> list = expanded(follows);
    std::vector<Follow> moved;
    for (size_t offset : offsets)
        if (offset < list.size())
            moved.push_back(list[offset]);
    // The destination counts in the list before removal, so it drops by the number of moved places
    // in front of it. With A B C D, offsets 0 and 2 and destination 3, B D remain, 3 - 2 = 1, and
    // the result is B A C D. Offsets are distinct, so the subtraction cannot go below zero.
    const auto below = static_cast<size_t>(
        std::ranges::count_if(offsets, [destination](size_t o) { return o < destination; }));
    // From the back, so that an erasure does not shift the offsets still to come.
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
        if (*it < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
    const size_t insertion = std::min(destination - below, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(insertion), moved.begin(), moved.end());
    return normalized(std::move(list));
}

std::vector<Follow> FollowList::moving(std::string_view id, int64_t step,
                                       const std::vector<Follow>& follows) {
    std::vector<Follow> list = expanded(follows);
    const auto found = std::ranges::find(list, id, &Follow::id);
    if (found == list.end())
        return follows;
    const auto index = static_cast<int64_t>(found - list.begin());
    const auto last = static_cast<int64_t>(list.size()) - 1;
    // Saturating, so that any step, however large, lands within the list.
    const int64_t target = step > last - index ? last : step < -index ? 0 : index + step;
    if (target == index)
        return follows;
    // Moving towards the end needs one more, as the other overload subtracts the follow's own
    // place: from index 1 to 2 the destination is 3, and 3 - 1 = 2.
    const auto destination = static_cast<size_t>(target > index ? target + 1 : target);
    return moving(std::set<size_t>{static_cast<size_t>(index)}, destination, list);
}

std::vector<Follow> FollowList::bringingToFront(Sport sport, const std::vector<Follow>& follows) {
    const std::vector<Follow> list = expanded(follows);
    std::vector<Follow> front;
    std::vector<Follow> rest;
    for (const auto& follow : list)
        (follow.sport == sport ? front : rest).push_back(follow);
    // This also adds a sport that was not followed before.
    if (front.empty())
        front.push_back(Follow::all(sport));
    front.insert(front.end(), rest.begin(), rest.end());
    return normalized(std::move(front));
}

std::vector<Follow> FollowList::togglingFavourite(std::string_view id, std::vector<Follow> follows) {
    // An empty list has no entries to mark, so it comes back empty.
    for (auto& follow : follows)
        if (follow.id == id && follow.kind != Follow::Kind::all)
            follow.isFavourite = !follow.isFavourite;
    return follows;
}

} // namespace corvane
