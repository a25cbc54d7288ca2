/*
 * Builds the snapshot's structs from parsed JSON. Snapshot::fromJson is the root, and each get of
 * a nested type leads to that type's own fromJson, down to innings and table rows. The choice
 * between get and getOptional settles whether a missing key is an error, and an error climbs until
 * a LossyArray catches it or the whole document fails. Times take a separate route, through the
 * two helpers below, so that they share one format. Defaults are not filled in here: an absent
 * value stays absent for the mapper to decide.
 */
#include "sports/providers/apify/ApifyJson.h"

namespace corvane {

namespace {

// Hands over the member itself and not its text, so that a bad time is reported at that key.
Instant requiredTime(const JsonValue& object, std::string_view key) {
    return Apify::time(object[key]);
}

// Only absence is forgiven. A "finishedAt" of null gives no time, but one of "yesterday" throws
// and costs the event, just as a bad required time would.
std::optional<Instant> optionalTime(const JsonValue& object, std::string_view key) {
    const auto member = object.optional(key);
    if (!member)
        return std::nullopt;
    return Apify::time(*member);
}

} // namespace

Instant Apify::time(const JsonValue& value) {
    const auto text = value.get<std::string>();
    // Whole seconds and fractional seconds are both allowed, in any mix; a time
    // without a zone is refused rather than guessed.
    const auto instant = Instant::fromISO8601(text, {.fractionalSeconds = true, .requireZone = true});
    // failDataCorrupted throws and does not come back, which is what makes the dereference below
    // valid.
    if (!instant)
        value.failDataCorrupted("not an ISO 8601 time: " + text);
    return *instant;
}

Apify::Header Apify::Header::fromJson(const JsonValue& value) {
    return Header{.schemaVersion = value.get<int64_t>("schemaVersion")};
}

// Feeds are read as a plain vector, so a single feed without an "id", or with a malformed
// "lastSuccess", fails the whole snapshot and not just its own entry.
Apify::Source Apify::Source::fromJson(const JsonValue& value) {
    return Source{
        .id = value.get<std::string>("id"),
        .sport = value.get<std::string>("sport"),
        .lastSuccess = optionalTime(value, "lastSuccess"),
        .error = value.getOptional<std::string>("error"),
    };
}

// The state text is matched against the EnumRawValues table in the header, where "break" stands
// for break_ because the bare word is a C++ keyword.
Apify::Status Apify::Status::fromJson(const JsonValue& value) {
    return Status{
        .state = value.get<State>("state"),
        .start = requiredTime(value, "start"),
        .reason = value.getOptional<std::string>("reason"),
        .finishedAt = optionalTime(value, "finishedAt"),
    };
}

Apify::Participant Apify::Participant::fromJson(const JsonValue& value) {
    return Participant{
        .id = value.get<std::string>("id"),
        .name = value.get<std::string>("name"),
        .code = value.get<std::string>("code"),
        .country = value.getOptional<std::string>("country"),
    };
}

// An absent "balls" or "declared" is kept apart from 0 or false; the mapper later reads an absent
// "declared" as false and passes an absent "balls" on.
Apify::Cricket::Innings Apify::Cricket::Innings::fromJson(const JsonValue& value) {
    return Innings{
        .team = value.get<std::string>("team"),
        .runs = value.get<int64_t>("runs"),
        .wickets = value.get<int64_t>("wickets"),
        .balls = value.getOptional<int64_t>("balls"),
        .declared = value.getOptional<bool>("declared"),
    };
}

Apify::Cricket::Batter Apify::Cricket::Batter::fromJson(const JsonValue& value) {
    return Batter{
        .name = value.get<std::string>("name"),
        .runs = value.get<int64_t>("runs"),
        .balls = value.getOptional<int64_t>("balls"),
        .fours = value.getOptional<int64_t>("fours"),
        .sixes = value.getOptional<int64_t>("sixes"),
        .onStrike = value.getOptional<bool>("onStrike"),
    };
}

// Only the name is required here. A bowler with some figures missing still parses, and the mapper
// then leaves him out.
Apify::Cricket::Bowler Apify::Cricket::Bowler::fromJson(const JsonValue& value) {
    return Bowler{
        .name = value.get<std::string>("name"),
        .balls = value.getOptional<int64_t>("balls"),
        .runs = value.getOptional<int64_t>("runs"),
        .wickets = value.getOptional<int64_t>("wickets"),
    };
}

// Optional keys may be missing but not malformed: one innings without "runs" fails the innings
// list, then the score, then the event that holds it.
Apify::Cricket Apify::Cricket::fromJson(const JsonValue& value) {
    return Cricket{
        .innings = value.getOptional<std::vector<Innings>>("innings"),
        .target = value.getOptional<int64_t>("target"),
        .ballsPerInnings = value.getOptional<int64_t>("ballsPerInnings"),
        .batters = value.getOptional<std::vector<Batter>>("batters"),
        .bowler = value.getOptional<Bowler>("bowler"),
        .recentBalls = value.getOptional<std::vector<std::string>>("recentBalls"),
        .lastWicket = value.getOptional<std::string>("lastWicket"),
    };
}

// Array lengths are not checked, so [[6,4],[3]] is read as two sets and the mapper drops the
// second. An entry that is not a whole number fails the event.
Apify::Tennis Apify::Tennis::fromJson(const JsonValue& value) {
    return Tennis{
        .sets = value.getOptional<std::vector<std::vector<int64_t>>>("sets"),
        .server = value.getOptional<int64_t>("server"),
        .points = value.getOptional<std::vector<int64_t>>("points"),
        .inTiebreak = value.getOptional<bool>("inTiebreak"),
        .bestOf = value.getOptional<int64_t>("bestOf"),
    };
}

// Both goal counts are required, so {"football": {"minute": "12"}} costs the event instead of
// showing as 0-0.
Apify::Football Apify::Football::fromJson(const JsonValue& value) {
    return Football{
        .home = value.get<int64_t>("home"),
        .away = value.get<int64_t>("away"),
        .minute = value.getOptional<std::string>("minute"),
    };
}

Apify::Score Apify::Score::fromJson(const JsonValue& value) {
    // The empty braces initialise the CaseAccess base, which comes before the value in aggregate
    // initialisation.
    if (const auto cricket = value.optional("cricket"))
        return Score{{}, cricket->get<Cricket>()};
    if (const auto tennis = value.optional("tennis"))
        return Score{{}, tennis->get<Tennis>()};
    if (const auto football = value.optional("football"))
        return Score{{}, football->get<Football>()};
    // Reached by a score such as {}, which costs the event; an event with no "score" at all is
    // valid. No return is needed after a call that throws.
    value.failDataCorrupted("no known sport");
}

// The optional fields follow the same rule as elsewhere: leaving out "score" is fine, but a score
// that is present and unreadable loses the whole event.
Apify::Event Apify::Event::fromJson(const JsonValue& value) {
    return Event{
        .id = value.get<std::string>("id"),
        .sport = value.get<Sport>("sport"),
        .competition = value.get<std::string>("competition"),
        .competitionCode = value.getOptional<std::string>("competitionCode"),
        .stage = value.getOptional<std::string>("stage"),
        .status = value.get<Status>("status"),
        .participants = value.get<std::vector<Participant>>("participants"),
        .score = value.getOptional<Score>("score"),
        .clock = value.getOptional<std::string>("clock"),
        .headline = value.getOptional<std::string>("headline"),
        .updatedAt = requiredTime(value, "updatedAt"),
        .source = value.get<std::string>("source"),
        .matchURL = value.getOptional<std::string>("matchURL"),
    };
}

Apify::Table::Row Apify::Table::Row::fromJson(const JsonValue& value) {
    return Row{
        .position = value.get<int64_t>("position"),
        .code = value.get<std::string>("code"),
        .name = value.get<std::string>("name"),
        .points = value.get<double>("points"),
    };
}

Apify::Table Apify::Table::fromJson(const JsonValue& value) {
    return Table{
        .id = value.get<std::string>("id"),
        .sport = value.get<Sport>("sport"),
        .title = value.get<std::string>("title"),
        .rows = value.get<std::vector<Row>>("rows"),
        .updatedAt = requiredTime(value, "updatedAt"),
        .source = value.get<std::string>("source"),
    };
}

// With ten events of which one lacks "updatedAt", events ends up with nine elements and a dropped
// count of 1, which the mapper logs.
Apify::Snapshot Apify::Snapshot::fromJson(const JsonValue& value) {
    return Snapshot{
        .schemaVersion = value.get<int64_t>("schemaVersion"),
        .generatedAt = requiredTime(value, "generatedAt"),
        .sources = value.get<std::vector<Source>>("sources"),
        .events = value.get<LossyArray<Event>>("events"),
        .standings = value.get<LossyArray<Table>>("standings"),
    };
}

} // namespace corvane
