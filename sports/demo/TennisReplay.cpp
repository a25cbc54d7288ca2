/*
 * Replays a scripted match by building a Match from the script's start and feeding it the due
 * steps in list order. A step may change the status, replace the score and play a point; a point
 * may win a game, a game may win a set, and judgeSet then opens the next set or ends the match.
 * The score is read out only after the last step.
 */
#include "sports/demo/TennisReplay.h"

#include <array>

namespace corvane {

namespace {

// Reads two numbers per set without a length check and relies on the script having no problem().
std::vector<TennisSet> setsOf(const TennisDemoScript::State& state) {
    std::vector<TennisSet> sets;
    for (const auto& games : state.sets)
        sets.push_back(TennisSet{games[0], games[1]});
    return sets;
}

std::array<int64_t, 2> pointsOf(const TennisDemoScript::State& state) {
    if (!state.points)
        return {0, 0};
    return {(*state.points)[0], (*state.points)[1]};
}

// Returns a reference, so adding to the result changes the set in place.
int64_t& gamesOf(TennisSet& set, int64_t player) {
    return player == 0 ? set.a : set.b;
}

// The match as it stands while the steps are applied. Players are 0 (A) and 1 (B).
struct Match {
    const TennisDemoScript& script;
    EventStatus status = EventStatus::live();
    std::vector<TennisSet> sets;
    int64_t server = 0;
    std::array<int64_t, 2> points{};
    bool inTiebreak = false;
    int64_t tiebreakFirstServer = 0;
    std::optional<std::string> headline;
    std::optional<double> finishedAt;
    bool over = false;

    // Members are initialized in declaration order, so server is already set when
    // tiebreakFirstServer copies it.
    explicit Match(const TennisDemoScript& script)
        : script(script)
        , sets(setsOf(script.start))
        , server(script.start.server)
        , points(pointsOf(script.start))
        , tiebreakFirstServer(server) {}

    void apply(const TennisDemoScript::Step& step) {
        if (step.status == "live")
            status = EventStatus::live();
        else if (step.status == "break")
            status = EventStatus::break_(step.reason.value_or("Break"));
        if (step.jump) {
            sets = setsOf(*step.jump);
            points = pointsOf(*step.jump);
            server = step.jump->server;
            inTiebreak = false;
        }
        // Comes last, so the point counts on top of the jump and a match it ends overrides the
        // step's status.
        if (step.point)
            play(*step.point == "A" ? 0 : 1, step.at);
    }

    void play(int64_t winner, double at) {
        const int64_t loser = 1 - winner;
        const auto w = static_cast<size_t>(winner);
        const auto l = static_cast<size_t>(loser);
        points[w] += 1;
        const int64_t lead = points[w] - points[l];

        if (inTiebreak) {
            const bool deciding = static_cast<int64_t>(sets.size()) == script.bestOf;
            const int64_t needed =
                deciding ? TennisReplay::pointsToWinDecidingTiebreak : TennisReplay::pointsToWinTiebreak;
            // In a tiebreak to 7, 7-5 wins but 7-6 goes on to 8-6. While it goes on, an odd total
            // such as 1-0 or 2-1 passes the serve.
            if (points[w] >= needed && lead >= TennisReplay::winningLead) {
                points = {0, 0};
                gamesOf(sets.back(), winner) += 1;
                // The player who received first in the tiebreak serves the next game.
                server = 1 - tiebreakFirstServer;
                judgeSet(winner, at);
            } else if ((points[0] + points[1]) % 2 != 0) {
                server = 1 - server; // after the first point, then every second one
            }
            return;
        }

        // From 3-3 a point makes 4-3, which is not enough; 5-3 wins the game.
        if (points[w] < TennisReplay::pointsToWinGame || lead < TennisReplay::winningLead)
            return;
        points = {0, 0};
        TennisSet& set = sets.back();
        gamesOf(set, winner) += 1;
        server = 1 - server;
        // judgeSet may grow the list and leave the reference to this set dangling, so it must not
        // be used afterwards.
        if (set.isComplete()) {
            judgeSet(winner, at);
        } else if (set.a == TennisReplay::tiebreakGames && set.b == TennisReplay::tiebreakGames) {
            inTiebreak = true;
            // The serve has already passed on, so this is the player who opens the tiebreak.
            tiebreakFirstServer = server;
        }
    }

    void judgeSet(int64_t winner, double at) {
        int64_t won = 0;
        for (const auto& set : sets)
            if (set.winner() == winner)
                ++won;
        // A majority of bestOf is needed: with 3, one set gives 2 and play goes on, two give 4 and
        // end the match. Sets from the start or a jump count too.
        if (2 * won <= script.bestOf) {
            sets.push_back(TennisSet{0, 0});
            inTiebreak = false;
            return;
        }
        over = true;
        status = EventStatus::finished();
        headline = script.players[static_cast<size_t>(winner)].code + " won";
        finishedAt = at;
    }

    TennisScore score() const {
        TennisScore score;
        score.sets = sets;
        if (!over) {
            score.server = server;
            score.points = std::vector<int64_t>{points[0], points[1]};
            score.inTiebreak = inTiebreak;
        }
        score.bestOf = script.bestOf;
        return score;
    }
};

} // namespace

ReplayState TennisReplay::state(const TennisDemoScript& script, double t) {
    Match match(script);
    for (const auto& step : script.timeline) {
        // Skips rather than stops, because a step further down the list may have an earlier time.
        if (step.at > t)
            continue;
        if (match.over)
            break;
        match.apply(step);
    }
    return ReplayState{match.status, match.score(), match.headline, match.finishedAt, t};
}

} // namespace corvane
