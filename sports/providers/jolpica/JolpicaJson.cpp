/*
 * Decodes the F1 API's JSON into plain structs, from the document root down: each fromJson reads
 * its own keys and hands nested objects to the nested type's fromJson through get or getOptional.
 * That choice decides how far a failure travels, since it climbs through enclosing objects until a
 * LossyArray element absorbs it or the whole document fails. Nothing is converted here, so numbers
 * and dates stay text for the caller to parse.
 */
#include "sports/providers/jolpica/JolpicaJson.h"

namespace corvane {

Jolpica::Constructor Jolpica::Constructor::fromJson(const JsonValue& value) {
    return Constructor{
        .constructorId = value.get<std::string>("constructorId"),
        .name = value.get<std::string>("name"),
    };
}

Jolpica::Driver Jolpica::Driver::fromJson(const JsonValue& value) {
    return Driver{
        .driverId = value.get<std::string>("driverId"),
        .code = value.getOptional<std::string>("code"),
        .givenName = value.getOptional<std::string>("givenName"),
        .familyName = value.get<std::string>("familyName"),
    };
}

// The driver is required, so one without a familyName costs the whole row. A bad entry in
// Constructors costs only that entry, and the row survives with a shorter list.
Jolpica::DriverStanding Jolpica::DriverStanding::fromJson(const JsonValue& value) {
    return DriverStanding{
        .position = value.getOptional<std::string>("position"),
        .points = value.get<std::string>("points"),
        .driver = value.get<Driver>("Driver"),
        .constructors = value.getOptional<LossyArray<Constructor>>("Constructors"),
    };
}

// Unlike a driver's row, this one holds its constructor as a single required object, so a
// constructor without a name drops the row.
Jolpica::ConstructorStanding Jolpica::ConstructorStanding::fromJson(const JsonValue& value) {
    return ConstructorStanding{
        .position = value.getOptional<std::string>("position"),
        .points = value.get<std::string>("points"),
        .constructor = value.get<Constructor>("Constructor"),
    };
}

Jolpica::StandingsList Jolpica::StandingsList::fromJson(const JsonValue& value) {
    return StandingsList{
        .season = value.getOptional<std::string>("season"),
        .round = value.getOptional<std::string>("round"),
        .drivers = value.getOptional<LossyArray<DriverStanding>>("DriverStandings"),
        .constructors = value.getOptional<LossyArray<ConstructorStanding>>("ConstructorStandings"),
    };
}

// The key is required but its elements are lossy: an empty array gives an empty table, while a
// missing StandingsLists fails the document.
Jolpica::StandingsTable Jolpica::StandingsTable::fromJson(const JsonValue& value) {
    return StandingsTable{.lists = value.get<LossyArray<StandingsList>>("StandingsLists")};
}

Jolpica::Session Jolpica::Session::fromJson(const JsonValue& value) {
    return Session{
        .date = value.get<std::string>("date"),
        .time = value.getOptional<std::string>("time"),
    };
}

Jolpica::Circuit::Location Jolpica::Circuit::Location::fromJson(const JsonValue& value) {
    return Location{
        .locality = value.getOptional<std::string>("locality"),
        .country = value.getOptional<std::string>("country"),
    };
}

Jolpica::Circuit Jolpica::Circuit::fromJson(const JsonValue& value) {
    return Circuit{
        .circuitId = value.get<std::string>("circuitId"),
        .location = value.getOptional<Location>("Location"),
    };
}

// Both keys are optional, so an empty object still yields a RaceTime that is present with neither
// value set; test the inner fields too.
Jolpica::Result::RaceTime Jolpica::Result::RaceTime::fromJson(const JsonValue& value) {
    return RaceTime{
        .millis = value.getOptional<std::string>("millis"),
        .time = value.getOptional<std::string>("time"),
    };
}

// Position is required here though optional in the standings: a result without it, or with the
// number 3 instead of the text "3", is dropped while the race keeps its other results.
Jolpica::Result Jolpica::Result::fromJson(const JsonValue& value) {
    return Result{
        .position = value.get<std::string>("position"),
        .positionText = value.getOptional<std::string>("positionText"),
        .driver = value.get<Driver>("Driver"),
        .laps = value.getOptional<std::string>("laps"),
        .status = value.getOptional<std::string>("status"),
        .time = value.getOptional<RaceTime>("Time"),
    };
}

// Sessions are optional but not lossy: a Qualifying object with a time and no date fails its
// Session and so drops the entire race from the list. An absent Qualifying key merely leaves the
// field empty.
Jolpica::Race Jolpica::Race::fromJson(const JsonValue& value) {
    return Race{
        .season = value.get<std::string>("season"),
        .round = value.get<std::string>("round"),
        .url = value.getOptional<std::string>("url"),
        .raceName = value.get<std::string>("raceName"),
        .circuit = value.get<Circuit>("Circuit"),
        .date = value.get<std::string>("date"),
        .time = value.getOptional<std::string>("time"),
        .firstPractice = value.getOptional<Session>("FirstPractice"),
        .secondPractice = value.getOptional<Session>("SecondPractice"),
        .thirdPractice = value.getOptional<Session>("ThirdPractice"),
        .qualifying = value.getOptional<Session>("Qualifying"),
        .sprint = value.getOptional<Session>("Sprint"),
        .sprintQualifying = value.getOptional<Session>("SprintQualifying"),
        .sprintShootout = value.getOptional<Session>("SprintShootout"),
        .results = value.getOptional<LossyArray<Result>>("Results"),
    };
}

Jolpica::RaceTable Jolpica::RaceTable::fromJson(const JsonValue& value) {
    return RaceTable{.races = value.get<LossyArray<Race>>("Races")};
}

// Both tables are optional because one shape serves standings and race replies. An MRData object
// holding neither decodes successfully, so callers must check for the table they asked for.
Jolpica::Response::Body Jolpica::Response::Body::fromJson(const JsonValue& value) {
    return Body{
        .standings = value.getOptional<StandingsTable>("StandingsTable"),
        .races = value.getOptional<RaceTable>("RaceTable"),
    };
}

Jolpica::Response Jolpica::Response::fromJson(const JsonValue& value) {
    return Response{.body = value.get<Body>("MRData")};
}

} // namespace corvane
