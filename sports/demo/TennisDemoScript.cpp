/*
 * Reads and writes a scripted tennis match as JSON and checks that it can be replayed. Decoding
 * checks only keys and types; problem() is a separate call on the decoded script. It looks at the
 * players first, then the shape of the start and of the jumps, and last at whether a point could
 * ever meet an empty list of sets. That last check mirrors the order in which the replay applies
 * steps, so the two must change together.
 */
#include "sports/demo/TennisDemoScript.h"

#include "engine/base/DecodeError.h"

#include <cstddef>

namespace corvane {

namespace {

// The replay reads the first two numbers of each set and of the points by index, so shorter lists
// must be refused here. An empty list of sets passes, since it matters only once a point is
// played.
std::optional<std::string> stateProblem(const TennisDemoScript::State& state, const std::string& where) {
    for (size_t i = 0; i < state.sets.size(); ++i)
        if (state.sets[i].size() < 2)
            return where + ".sets." + indexKey(i) + " must hold two numbers";
    if (state.points && state.points->size() < 2)
        return where + ".points must hold two numbers";
    return std::nullopt;
}

// The steps apply in list order, each once the replay time reaches its `at`, so
// which jump stands before a point depends on the moment asked about. The
// candidates are the point's own time and every later time at which an earlier
// step (a jump) joins in.
bool mayPlayWithoutSet(const TennisDemoScript& script, size_t pointIndex) {
    const auto& steps = script.timeline;
    const TennisDemoScript::Step& point = steps[pointIndex];
    // A jump on the point's own step is applied just before the point, so it alone decides,
    // whatever came earlier.
    if (point.jump)
        return point.jump->sets.empty();
    // Say the point is at 10 and an earlier listed jump at 20: asked at 15 the point builds on the
    // start, asked at 20 it builds on the jump. Both moments need a check.
    std::vector<double> moments{point.at};
    for (size_t j = 0; j < pointIndex; ++j)
        if (steps[j].at > point.at)
            moments.push_back(steps[j].at);
    for (double moment : moments) {
        const std::vector<std::vector<int64_t>>* sets = &script.start.sets;
        // The last jump in the list wins, not the one with the latest time, just as in the replay.
        // Points in between can be ignored because playing one never removes a set.
        for (size_t j = 0; j < pointIndex; ++j)
            if (steps[j].jump && !(steps[j].at > moment))
                sets = &steps[j].jump->sets;
        // One such moment is enough, because the replay may be asked about any time.
        if (sets->empty())
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> TennisDemoScript::problem() const {
    // The result names the winner by index into the players.
    if (players.size() < 2)
        return "players must name two players";
    if (auto problem = stateProblem(start, "start"))
        return problem;
    for (size_t i = 0; i < timeline.size(); ++i) {
        const std::string where = "timeline." + indexKey(i);
        if (timeline[i].jump)
            if (auto problem = stateProblem(*timeline[i].jump, where + ".jump"))
                return problem;
    }
    // A second pass, so that a malformed jump anywhere is reported before a point without a set.
    for (size_t i = 0; i < timeline.size(); ++i)
        if (timeline[i].point && mayPlayWithoutSet(*this, i))
            return "timeline." + indexKey(i) + " plays a point while no set is in progress";
    return std::nullopt;
}

TennisDemoScript::State TennisDemoScript::State::fromJson(const JsonValue& value) {
    return State{
        .sets = value.get<std::vector<std::vector<int64_t>>>("sets"),
        .server = value.get<int64_t>("server"),
        .points = value.getOptional<std::vector<int64_t>>("points"),
    };
}

Json TennisDemoScript::State::toJson() const {
    Json object = Json::object();
    // Qualified because the member toJson hides the namespace's function of the same name.
    object["sets"] = corvane::toJson(sets);
    object["server"] = server;
    putOptional(object, "points", points);
    return object;
}

TennisDemoScript::Step TennisDemoScript::Step::fromJson(const JsonValue& value) {
    return Step{
        .at = value.get<double>("at"),
        .point = value.getOptional<std::string>("point"),
        .status = value.getOptional<std::string>("status"),
        .reason = value.getOptional<std::string>("reason"),
        .jump = value.getOptional<State>("jump"),
    };
}

Json TennisDemoScript::Step::toJson() const {
    Json object = Json::object();
    object["at"] = at;
    putOptional(object, "point", point);
    putOptional(object, "status", status);
    putOptional(object, "reason", reason);
    putOptional(object, "jump", jump);
    return object;
}

TennisDemoScript TennisDemoScript::fromJson(const JsonValue& value) {
    return TennisDemoScript{
        .id = value.get<std::string>("id"),
        .competition = value.get<std::string>("competition"),
        .competitionCode = value.get<std::string>("competitionCode"),
        .stage = value.get<std::string>("stage"),
        .players = value.get<std::vector<DemoTeam>>("players"),
        .bestOf = value.get<int64_t>("bestOf"),
        .start = value.get<State>("start"),
        .timeline = value.get<std::vector<Step>>("timeline"),
    };
}

Json TennisDemoScript::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["competition"] = competition;
    object["competitionCode"] = competitionCode;
    object["stage"] = stage;
    object["players"] = corvane::toJson(players);
    object["bestOf"] = bestOf;
    object["start"] = start.toJson();
    object["timeline"] = corvane::toJson(timeline);
    return object;
}

} // namespace corvane
