/*
 * Pins the table of alert kinds and the groups made from it: the order of the rows, a few whole
 * rows, the kinds notified by default, and which groups appear for given display settings and
 * followed sports. Several checks use fixed places in the table, so adding or moving a kind means
 * changing those indices together with the expected lists.
 */
#include "app/alerts/AlertKind.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// "Cricket:3" per group, so a failure shows the whole grouping at once.
std::vector<std::string> shape(const std::vector<AlertKindGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& group : groups)
        out.push_back(group.name + ":" + std::to_string(group.kinds.size()));
    return out;
}

TEST(AlertKind, TableListsElevenKindsInTabOrder) {
    std::vector<std::string> raws;
    for (const auto& kind : AlertKind::all())
        raws.push_back(kind.kind.rawValue);
    const std::vector<std::string> expected{
        "cricket.wicket", "cricket.boundary",   "cricket.innings", "race.lead-change",  "standings.move",
        "tennis.set-won", "tennis.break-point", "football.goal",   "market.price-move", "started",
        "finished"};
    EXPECT_EQ(raws, expected);

    // Rows 8 and 10 belong to no sport, hence the empty field, while row 3 carries Sport::f1.
    const auto& priceMove = AlertKind::all()[8];
    EXPECT_EQ(priceMove,
              (AlertKind{"market.price-move", "Moves past each whole percent", "Markets", {}, true}));
    EXPECT_EQ(AlertKind::all()[3], (AlertKind{"race.lead-change", "A new leader", "F1", Sport::f1, false}));
    EXPECT_EQ(AlertKind::all()[10], (AlertKind{"finished", "Results", "Every event", {}, false}));

    const std::vector<ChangeKind> defaults{"cricket.wicket", "race.lead-change", "tennis.set-won",
                                           "football.goal", "finished"};
    // The defaults are compared as a vector, so their order counts too; it is the order of the
    // table.
    EXPECT_EQ(AlertKind::defaultNotified(), defaults);
}

TEST(AlertKind, GroupsFollowWhatIsShownAndFollowed) {
    const std::set<Sport> every{allSports.begin(), allSports.end()};
    struct Row {
        const char* name;
        bool showSports, showMarkets;
        std::set<Sport> sports;
        std::vector<std::string> expected;
    };
    // A sport's group needs both showSports and the sport in the set, while Markets depends on
    // showMarkets alone. "Every event" stands in each row, even with nothing shown or followed.
    const Row rows[] = {
        {"everything",
         true,
         true,
         every,
         {"Cricket:3", "F1:2", "Tennis:2", "Football:1", "Markets:1", "Every event:2"}},
        {"nothing shown", false, false, every, {"Every event:2"}},
        {"markets without sports", false, true, every, {"Markets:1", "Every event:2"}},
        {"only tennis followed", true, true, {Sport::tennis}, {"Tennis:2", "Markets:1", "Every event:2"}},
        {"only tennis, markets hidden", true, false, {Sport::tennis}, {"Tennis:2", "Every event:2"}},
        {"sports shown, none followed", true, false, {}, {"Every event:2"}},
        {"f1 and football",
         true,
         false,
         {Sport::football, Sport::f1},
         {"F1:2", "Football:1", "Every event:2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shape(AlertKind::groups(row.showSports, row.showMarkets, row.sports)), row.expected);
    }

    // Inside a group the table order holds.
    const auto groups = AlertKind::groups(true, true, every);
    // The first three rows of the table are the cricket kinds, so the first group must hold
    // exactly these, in this order.
    const std::vector<AlertKind> cricket(AlertKind::all().begin(), AlertKind::all().begin() + 3);
    EXPECT_EQ(groups.front().kinds, cricket);
    EXPECT_EQ(groups.back().kinds[0].kind, ChangeKind::started);
    EXPECT_EQ(groups.back().kinds[1].kind, ChangeKind::finished);
}

} // namespace
} // namespace corvane
