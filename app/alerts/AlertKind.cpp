/*
 * Holds the fixed tables of alertable changes and filters them for display. Both tables are
 * function-local statics, built on first use and returned by reference, so callers share one copy.
 * groups() walks the full table once, drops the kinds that do not apply and files the rest under
 * headings it creates as it meets them, so the table's order alone decides the order of headings
 * and rows.
 */
#include "app/alerts/AlertKind.h"

#include "markets/MarketVocabulary.h"
#include "sports/items/SportsIdentifiers.h"

#include <algorithm>

namespace corvane {

const std::vector<AlertKind>& AlertKind::all() {
    static const std::vector<AlertKind> kinds{
        {changeKind::wicket, "Wickets", "Cricket", Sport::cricket, false},
        {changeKind::boundary, "Fours and sixes", "Cricket", Sport::cricket, false},
        {changeKind::inningsChange, "A new innings", "Cricket", Sport::cricket, false},
        {changeKind::leadChange, "A new leader", "F1", Sport::f1, false},
        {changeKind::standingsMove, "Moves in the championship", "F1", Sport::f1, false},
        {changeKind::setWon, "Sets won", "Tennis", Sport::tennis, false},
        {changeKind::breakPoint, "Break points", "Tennis", Sport::tennis, false},
        {changeKind::goal, "Goals", "Football", Sport::football, false},
        {changeKind::priceMove, "Moves past each whole percent", "Markets", std::nullopt, true},
        {ChangeKind::started, "Starts", "Every event", std::nullopt, false},
        {ChangeKind::finished, "Results", "Every event", std::nullopt, false},
    };
    return kinds;
}

const std::vector<ChangeKind>& AlertKind::defaultNotified() {
    static const std::vector<ChangeKind> kinds{changeKind::wicket, changeKind::leadChange, changeKind::setWon,
                                               changeKind::goal, ChangeKind::finished};
    return kinds;
}

std::vector<AlertKindGroup> AlertKind::groups(bool showSports, bool showMarkets,
                                              const std::set<Sport>& sports) {
    std::vector<AlertKindGroup> result;
    for (const auto& kind : all()) {
        // The sport is tested first, so isMarket counts only for kinds without one. With
        // showSports true and only f1 in sports, the two F1 kinds pass and "Goals" does not.
        const bool kept = kind.sport      ? showSports && sports.contains(*kind.sport)
                          : kind.isMarket ? showMarkets
                                          : true;
        if (!kept)
            continue;
        auto group = std::find_if(result.begin(), result.end(),
                                  [&](const AlertKindGroup& g) { return g.name == kind.group; });
        // insert may reallocate the vector, so its returned iterator replaces the old one before
        // the push below.
        if (group == result.end())
            group = result.insert(result.end(), AlertKindGroup{kind.group, {}});
        group->kinds.push_back(kind);
    }
    return result;
}

} // namespace corvane
