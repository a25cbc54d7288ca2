/*
 * Compares two versions of a score or table and turns what differs into ItemChange values with a
 * title and summary ready for display. Where a pair gives nothing to compare, or nothing moved the
 * right way, the rule returns an empty list. Wickets and completed sets are marked major, the rest
 * minor. No state is kept, so the same pair passed twice gives the same changes twice. Order
 * inside a list counts: cricket puts a wicket before a boundary, and tennis puts its sets before a
 * break point.
 */
#include "sports/rules/SportChangeRules.h"

#include "engine/base/Numbers.h"
#include "sports/items/SportsIdentifiers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace corvane {

namespace {

ItemChange majorChange(const std::string& id, const ChangeKind& kind, std::string title,
                       std::string summary) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = true,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

ItemChange minorChange(const std::string& id, const ChangeKind& kind, std::string title,
                       std::string summary) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = false,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

// The code of the event's participant at `place`, when there is one.
std::optional<std::string> codeAt(const SportEvent& event, int64_t place) {
    // The place is signed, so a negative one is refused before the cast to size_t. With two
    // participants, 0 and 1 pass and 2 gives none.
    if (place < 0 || static_cast<size_t>(place) >= event.participants.size())
        return std::nullopt;
    return event.participants[static_cast<size_t>(place)].code;
}

// Whether a count named in both versions went up.
bool rose(const std::optional<int64_t>& older, const std::optional<int64_t>& newer) {
    // A count missing on either side gives false, so a figure that first appears, say from none to
    // 4, is not taken for a rise. The order of the tests also guards both dereferences.
    return older && newer && *newer > *older;
}

// Goals added without overflowing on absurd counts from a feed.
int64_t totalGoals(const FootballScore& score) {
    int64_t total = 0;
    // A sum can overflow only when both counts have the same sign, so the sign of the home count
    // alone tells which end to clamp to. Two counts of INT64_MAX give INT64_MAX instead of a
    // wrapped negative total.
    if (__builtin_add_overflow(score.home, score.away, &total))
        return score.home > 0 ? INT64_MAX : INT64_MIN;
    return total;
}

} // namespace

std::vector<ItemChange> SportChangeRules::cricket(const CricketScore& older, const CricketScore& newer,
                                                  const std::string& id) {
    if (newer.innings.size() > older.innings.size()) {
        // A new innings outweighs whatever else the same update brought.
        return {minorChange(id, changeKind::inningsChange, "INNINGS",
                            newer.innings.back().team + " innings under way")};
    }
    // Past this test both lists have the same length, at least one, which the two back() calls
    // below rely on.
    if (newer.innings.size() < older.innings.size() || newer.innings.empty())
        return {};
    const CricketInnings& was = older.innings.back();
    const CricketInnings& now = newer.innings.back();
    if (was.team != now.team)
        return {};

    std::vector<ItemChange> changes;
    const std::string scoreLine = now.team + " " + now.scoreText();
    // Several wickets between the two versions still give one change: going from 3 to 5 adds a
    // single WICKET. The score line stands in when the newer version has no text for its last
    // wicket.
    if (now.wickets > was.wickets)
        changes.push_back(
            majorChange(id, changeKind::wicket, "WICKET", newer.lastWicket.value_or(scoreLine)));

    // Only batters named in both versions count; each count must be known on both
    // sides. Whether any count rose is all that matters, so nothing is summed.
    bool six = false;
    bool four = false;
    for (const auto& batter : newer.batters) {
        const CricketBatter* before = nullptr;
        for (const auto& candidate : older.batters) {
            if (candidate.name == batter.name) {
                before = &candidate;
                break;
            }
        }
        // A batter new to the score has no earlier counts to compare with, so a four he already
        // has is not reported.
        if (!before)
            continue;
        six = six || rose(before->sixes, batter.sixes);
        four = four || rose(before->fours, batter.fours);
    }
    // At most one boundary change comes out: when sixes and fours both rose, the title is SIX.
    if (six || four)
        changes.push_back(minorChange(id, changeKind::boundary, six ? "SIX" : "FOUR", scoreLine));
    return changes;
}

std::vector<ItemChange> SportChangeRules::tennis(const TennisScore& older, const TennisScore& newer,
                                                 const SportEvent& event) {
    std::vector<ItemChange> changes;
    const std::vector<TennisSet> wasCompleted = older.completedSets();
    const std::vector<TennisSet> nowCompleted = newer.completedSets();
    // Sets are matched by position, not by content. With one set completed before and three now,
    // indices 1 and 2 are reported, as sets 2 and 3; with no more sets than before the loop does
    // not run.
    for (size_t i = wasCompleted.size(); i < nowCompleted.size(); ++i) {
        const TennisSet& set = nowCompleted[i];
        // Side b is participant 1. A set with a = 4 and b = 6 goes to that participant and reads
        // "6-4", the winner's games first.
        const bool second = set.b > set.a;
        const std::string name = codeAt(event, second ? 1 : 0).value_or("Set");
        const int64_t winnerGames = second ? set.b : set.a;
        const int64_t loserGames = second ? set.a : set.b;
        const std::string games = formatInteger(winnerGames) + "-" + formatInteger(loserGames);
        changes.push_back(
            majorChange(event.id, changeKind::setWon, "SET",
                        name + " wins set " + formatInteger(static_cast<int64_t>(i) + 1) + " " + games));
    }

    // isBreakPoint also refuses a tiebreak, a missing server, a server other than 0
    // or 1 and anything but a pair of points.
    if (newer.isBreakPoint()) {
        // The same game means equal sets and the same known server; the points are not compared. A
        // break point that went back to deuce and came again is therefore new, since the older
        // version then had none.
        const bool sameGame =
            older.sets == newer.sets && older.server && newer.server && *older.server == *newer.server;
        // A break point that stands on in the same game was reported when it arose.
        if (!(sameGame && older.isBreakPoint())) {
            // With server 0 the receiver is 1, and with server 1 it is 0; both are places in the
            // event's participants.
            const int64_t receiver = 1 - *newer.server;
            changes.push_back(minorChange(event.id, changeKind::breakPoint, "BREAK POINT",
                                          codeAt(event, receiver).value_or("Receiver")));
        }
    }
    return changes;
}

std::vector<ItemChange> SportChangeRules::race(const RaceScore& older, const RaceScore& newer,
                                               const std::string& id) {
    // front() needs a non-empty order. It also means that the first order to arrive is no lead
    // change, as there was no leader before it.
    if (older.order.empty() || newer.order.empty())
        return {};
    const std::string& was = older.order.front().driver;
    const std::string& now = newer.order.front().driver;
    if (was == now)
        return {};
    return {minorChange(id, changeKind::leadChange, "LEAD CHANGE", now + " takes the lead from " + was)};
}

std::vector<ItemChange> SportChangeRules::football(const FootballScore& older, const FootballScore& newer,
                                                   const SportEvent& event) {
    // Totals are compared, so a goal taken back, 2-1 to 1-1, gives nothing, and neither does a
    // goal moved across, 1-0 to 0-1.
    if (totalGoals(newer) <= totalGoals(older))
        return {};
    // Both sides may have scored since the last look; one change names the home
    // side then, with the score that stands.
    const int64_t place = newer.home > older.home ? 0 : 1;
    const std::string scorer = codeAt(event, place).value_or("");
    return {minorChange(event.id, changeKind::goal, "GOAL",
                        scorer + " " + formatInteger(newer.home) + "-" + formatInteger(newer.away))};
}

std::vector<ItemChange> SportChangeRules::changes(const Standings& from, const Standings& to) {
    std::map<std::string, int64_t> was;
    for (const auto& row : from.rows) {
        // A code listed twice keeps its smallest, best position. Otherwise a code at both 3 and 7
        // before and at 3 now could pass for a climber.
        auto [it, inserted] = was.emplace(row.code, row.position);
        if (!inserted && row.position < it->second)
            it->second = row.position;
    }
    const Standings::Row* best = nullptr;
    for (const auto& row : to.rows) {
        auto it = was.find(row.code);
        // A code that was not in the older table has no place to climb from and is skipped, as is
        // a row that stood still or fell.
        if (it == was.end() || it->second <= row.position)
            continue;
        // The highest place reached wins, not the longest climb: 3 to 2 beats 15 to 5. On equal
        // positions the earlier row stays.
        if (!best || row.position < best->position)
            best = &row;
    }
    if (!best)
        return {};
    return {minorChange(to.id, changeKind::standingsMove, "STANDINGS",
                        best->code + " moves to P" + formatInteger(best->position))};
}

} // namespace corvane
