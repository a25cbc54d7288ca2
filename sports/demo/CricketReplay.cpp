/*
 * Works out the score of a scripted cricket chase at a given time. Nothing is kept between calls:
 * state() starts a fresh Chase from the script's opening figures, applies the steps that are due
 * and reads the score off it, so time may jump forward or back. Within a step, apply() settles the
 * status, bowl() updates the figures and judge() decides whether the match has ended. The script
 * must name at least two batters, since the striker and the partner are reached by index.
 */
#include "sports/demo/CricketReplay.h"

#include "engine/base/Numbers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace corvane {

namespace {

constexpr std::string_view wide = "wd";
constexpr std::string_view wicket = "W";

CricketBatter batterOf(const CricketDemoScript::Batter& batter) {
    return CricketBatter{batter.name, batter.runs, batter.balls, batter.fours, batter.sixes, false};
}

// The chase as it stands while the steps are applied.
struct Chase {
    // Held by reference, so the script must outlive the Chase; the steps change only the copies
    // below.
    const CricketDemoScript& script;
    int64_t target = 0;
    int64_t runs = 0;
    int64_t wickets = 0;
    int64_t balls = 0;
    // Index 0 is the striker and index 1 the partner; a change of strike is a swap of the two.
    std::vector<CricketBatter> batters;
    size_t nextBatter = 0;
    std::map<std::string, CricketBowler> figures;
    // Whoever bowled last, or the first listed bowler before any ball; none when the script lists
    // no bowlers for the overs.
    std::optional<std::string> bowler;
    std::vector<std::string> recentBalls;
    std::optional<std::string> lastWicket;
    EventStatus status = EventStatus::live();
    std::optional<std::string> headline;
    std::optional<double> finishedAt;
    bool started = false;
    bool over = false;

    explicit Chase(const CricketDemoScript& script)
        : script(script)
        , target(script.firstInnings.runs + 1)
        , runs(script.chase.runs)
        , wickets(script.chase.wickets)
        , balls(script.chase.balls) {
        for (const auto& batter : script.batters)
            batters.push_back(batterOf(batter));
        for (const auto& b : script.bowlers)
            figures.insert_or_assign(b.name, CricketBowler{b.name, b.balls, b.runs, b.wickets});
        if (!script.overBowlers.empty())
            bowler = script.overBowlers.front();
    }

    // The bowler of the over this ball belongs to; overs are counted from the one
    // in progress when the replay began.
    const std::string& bowlerOfBall() const {
        const int64_t over =
            balls / CricketReplay::ballsPerOver - script.chase.balls / CricketReplay::ballsPerOver;
        const auto last = static_cast<int64_t>(script.overBowlers.size()) - 1;
        return script.overBowlers[static_cast<size_t>(std::clamp<int64_t>(over, 0, last))];
    }

    void bowl(const CricketDemoScript::Step& step) {
        const std::string name = bowlerOfBall();
        bowler = name;
        CricketBowler figure = CricketBowler{name, 0, 0, 0};
        // A bowler named for an over but missing from the script's figures starts from zeros.
        if (auto it = figures.find(name); it != figures.end())
            figure = it->second;

        const std::string& code = *step.ball;
        CricketBatter& striker = batters[0];
        // A wide costs a run but is no legal ball, so it moves neither the over nor the batters'
        // own figures.
        if (code == wide) {
            runs += 1;
            figure.runs += 1;
        } else if (code == wicket) {
            balls += 1;
            wickets += 1;
            figure.balls += 1;
            figure.wickets += 1;
            // Written before the next batter takes the slot, as striker refers to the slot and
            // would then name the newcomer.
            lastWicket = striker.name + " " + step.how.value_or("out") + " " + formatInteger(striker.runs);
            // When nobody is left to come in, the batter who is out keeps the slot, so the list
            // stays at its length.
            if (nextBatter < script.nextBatters.size())
                striker = CricketBatter{script.nextBatters[nextBatter++], 0, 0, 0, 0, false};
        } else {
            // The runs are credited before a possible swap, because afterwards striker would refer
            // to the other batter.
            const int64_t scored = parseInteger(code).value_or(0);
            runs += scored;
            balls += 1;
            figure.balls += 1;
            figure.runs += scored;
            striker.runs += scored;
            striker.balls = striker.balls.value_or(0) + 1;
            if (scored == 6)
                striker.sixes = striker.sixes.value_or(0) + 1;
            else if (scored == 4)
                striker.fours = striker.fours.value_or(0) + 1;
            else if (scored > 0 && scored % 2 == 1)
                std::swap(batters[0], batters[1]); // they ran an odd number and crossed
        }
        figures.insert_or_assign(name, figure);

        // A wide leaves the count where it was, perhaps still on a full over, and would otherwise
        // swap the ends again. A single off the last ball swaps twice, so the same batter keeps
        // the strike.
        if (code != wide && balls % CricketReplay::ballsPerOver == 0)
            std::swap(batters[0], batters[1]); // the next over is bowled from the other end

        recentBalls.push_back(code);
        if (recentBalls.size() > CricketReplay::recentBallCount)
            recentBalls.erase(recentBalls.begin());

        judge(step.at);
    }

    // The target is tested first, so reaching it with the last ball is a win. After a first
    // innings of 180 the target is 181: at the end of the balls 180 is a tie, and 170 loses by 181
    // - 1 - 170 = 10 runs.
    void judge(double at) {
        if (runs >= target) {
            headline = script.chase.team + " won by " +
                       formatInteger(CricketReplay::wicketsPerInnings - wickets) + " wkts";
        } else if (wickets >= CricketReplay::wicketsPerInnings || balls >= script.ballsPerInnings) {
            headline = runs == target - 1 ? std::string("Match tied")
                                          : script.firstInnings.team + " won by " +
                                                formatInteger(target - 1 - runs) + " runs";
        } else {
            return;
        }
        status = EventStatus::finished();
        finishedAt = at;
        over = true;
    }

    void apply(const CricketDemoScript::Step& step) {
        const bool goesLive = step.status == "live";
        if (goesLive)
            status = EventStatus::live();
        else if (step.status == "break")
            status = EventStatus::break_(step.reason.value_or("Break"));
        // Until play begins, a step can only announce a break.
        if (!started && !goesLive)
            return;
        // Comes after the status change, so a ball that decides the match overrides it with
        // finished. Without listed bowlers the ball is skipped, but play still counts as started.
        if (step.ball && !script.overBowlers.empty())
            bowl(step);
        started = true;
    }

    CricketScore score() const {
        const auto& first = script.firstInnings;
        CricketScore score;
        score.innings.push_back(CricketInnings{first.team, first.runs, first.wickets, first.balls, false});
        score.target = target;
        score.ballsPerInnings = script.ballsPerInnings;
        // Before play begins only the first innings and the target are shown, even if the script
        // gives the chase opening figures.
        if (started) {
            score.innings.push_back(CricketInnings{script.chase.team, runs, wickets, balls, false});
            score.batters = batters;
            // The strike is marked on the copy alone; the working list shows it by position.
            score.batters.front().onStrike = true;
            if (bowler)
                if (auto it = figures.find(*bowler); it != figures.end())
                    score.bowler = it->second;
        }
        score.recentBalls = recentBalls;
        score.lastWicket = lastWicket;
        return score;
    }
};

} // namespace

ReplayState CricketReplay::state(const CricketDemoScript& script, double t) {
    Chase chase(script);
    for (const auto& step : script.timeline) {
        // Skips rather than stops, so a later entry with an earlier time is still applied; steps
        // take effect in list order, not in order of time.
        if (step.at > t)
            continue;
        // Once the match is decided, later steps can no longer put it back to live or to a break.
        if (chase.over)
            break;
        chase.apply(step);
    }
    return ReplayState{chase.status, chase.score(), chase.headline, chase.finishedAt, t};
}

} // namespace corvane
