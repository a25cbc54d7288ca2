/*
 * Shows and edits the stored follow list without keeping a copy. Each edit reads the list from the
 * settings, lets a FollowList operation build the new one and passes it to store(). The rows come
 * from the expanded list instead, so an empty stored list still shows entries. Suggestions and
 * results come from the model's follow search, whose F1 grid appear() asks for.
 */
#include "app/settings/FollowingTab.h"

#include "app/following/FollowList.h"
#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/settings/SettingsModel.h"
#include "engine/base/TrimBlanks.h"
#include "sports/catalog/FollowCatalog.h"

#include <algorithm>

namespace corvane {

std::set<Sport> FollowingTab::sports() const {
    return FollowList::sports(m_model.settings().follows());
}

std::vector<Follow> FollowingTab::rows() const {
    return FollowList::expanded(m_model.settings().follows());
}

bool FollowingTab::isFollowed(const EntityResult& entry) const {
    // Looks through the expanded list, so the whole-sport follows that stand in for an empty
    // stored list count as followed too.
    const std::vector<Follow> listed = rows();
    return std::any_of(listed.begin(), listed.end(),
                       [&](const Follow& follow) { return follow.id == entry.id; });
}

// Last step of each edit. Whole lists are compared, order included, so a move counts as a change
// while a refused edit makes no setter call.
void FollowingTab::store(std::vector<Follow> follows) {
    // A refused edit gives the list back as it was: nothing to write.
    if (follows != m_model.settings().follows())
        m_model.settings().setFollows(std::move(follows));
}

void FollowingTab::toggle(Sport sport) {
    store(FollowList::toggled(sport, m_model.settings().follows()));
}

void FollowingTab::add(const EntityResult& entry) {
    store(FollowList::adding(entry, m_model.settings().follows()));
}

void FollowingTab::toggleFavourite(std::string_view id) {
    store(FollowList::togglingFavourite(id, m_model.settings().follows()));
}

void FollowingTab::stopFollowing(std::string_view id) {
    store(FollowList::removing(id, m_model.settings().follows()));
}

void FollowingTab::move(std::string_view id, int64_t step) {
    store(FollowList::moving(id, step, m_model.settings().follows()));
}

void FollowingTab::moveRows(const std::set<size_t>& offsets, size_t destination) {
    store(FollowList::moving(offsets, destination, m_model.settings().follows()));
}

FollowingTab::AddContent FollowingTab::addContent() const {
    const FollowSearch& search = m_model.followSearch();
    // The query is judged before the results, because an empty result list means nothing was found
    // only once something has been typed.
    if (trimmedBlanks(search.query()).empty())
        return AddContent::suggestions;
    return search.results().empty() ? AddContent::nothingFound : AddContent::results;
}

std::vector<FollowingTab::Suggestion> FollowingTab::suggestions() const {
    const std::set<Sport> followed = sports();
    std::vector<Suggestion> rows;
    // Walks the offered sports rather than the followed set, whose own sorting would otherwise
    // decide the order of the rows.
    for (const Sport sport : FollowList::offered) {
        if (!followed.contains(sport))
            continue;
        // Empty list for the sports without a loaded grid. It is a named object, not a temporary,
        // so that the reference below can bind to it.
        static const std::vector<EntityResult> none;
        const std::vector<EntityResult>& found = sport == Sport::f1 ? m_model.followSearch().grid() : none;
        rows.push_back({sport, FollowCatalog::quickPicks(sport, found)});
    }
    return rows;
}

std::string FollowingTab::resultCaption(const EntityResult& entry) {
    std::string caption(displayName(entry.sport));
    if (entry.detail)
        caption += " · " + *entry.detail;
    return caption;
}

void FollowingTab::appear() {
    // An empty stored list counts as following all sports, so the grid is loaded then as well.
    if (sports().contains(Sport::f1))
        m_model.followSearch().loadGrid();
}

} // namespace corvane
