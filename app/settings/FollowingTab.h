#pragma once

#include "sports/model/Follow.h"
#include "sports/model/Sport.h"
#include "sports/providers/EntityResult.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class SettingsModel;

// The rules of the Following tab: which sports are on, the followed entries in
// their order with what their rows do, and what the "Add" section shows under
// the follow search (suggestions, "Nothing found." or the results). Every edit
// replaces the stored follow list with what a FollowList operation makes of it,
// read at the moment of the edit; an edit the operation refuses (the last
// sport switched off, the last follow stopped) stores nothing. The tab keeps no
// state of its own. Main thread.
class FollowingTab {
public:
    // What the "Add" section shows under the search field.
    enum class AddContent {
        suggestions,  // the query is blank: quick picks per followed sport
        nothingFound, // a query and no results
        results,
    };

    // One labelled row of quick picks.
    struct Suggestion {
        Sport sport;
        std::vector<EntityResult> picks;

        bool operator==(const Suggestion&) const = default;
    };

    static constexpr std::string_view searchPrompt = "India, Verstappen, Grand Slams…";

    explicit FollowingTab(SettingsModel& model)
        : m_model(model) {}

    // The sports with at least one follow; all of them for the empty list.
    std::set<Sport> sports() const;
    // The follows listed, in order: the stored list, or the four whole-sport
    // follows for the empty list.
    std::vector<Follow> rows() const;
    // Whether a listed follow has the entry's id.
    bool isFollowed(const EntityResult& entry) const;

    // Switches a whole sport on or off.
    void toggle(Sport sport);
    // Follows the entry; a team, player or competition replaces its sport's
    // whole-sport follow.
    void add(const EntityResult& entry);
    // A row's star, its stop button and its menu, by the follow's id.
    void toggleFavourite(std::string_view id);
    void stopFollowing(std::string_view id);
    void move(std::string_view id, int64_t step);
    // A drag of the rows at `offsets` to before the row at `destination`.
    void moveRows(const std::set<size_t>& offsets, size_t destination);

    AddContent addContent() const;
    // The quick picks of each followed sport, in the offered order; F1's from
    // the loaded grid.
    std::vector<Suggestion> suggestions() const;
    // The line under a result's name: "Cricket", or "Cricket · Men's team".
    static std::string resultCaption(const EntityResult& entry);

    // Each time the tab comes on screen: loads the F1 grid while F1 is followed.
    void appear();

private:
    void store(std::vector<Follow> follows);

    SettingsModel& m_model;
};

} // namespace corvane
