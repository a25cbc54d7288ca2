#pragma once

#include "engine/base/Json.h"
#include "engine/base/LossyArray.h"

#include <optional>
#include <string>

namespace corvane {

// The part of the Ergast-compatible F1 API's JSON this program reads: the season
// calendar, the last race's results and both championship tables share one
// document shape. Read-only; nothing here is ever written or compared.
//
// Reading rules: every leaf is a JSON string, numbers in meaning too (a JSON
// number where a string belongs fails the enclosing object); keys not named here
// are ignored; an optional key that is missing or null is absent, one holding the
// wrong type fails like a required one. Lists read as LossyArray: a failure
// anywhere inside an element drops that element only, and a failure outside every
// such element fails the document (DecodeError, which HTTPClient::decode turns
// into SourceError::malformed).
struct Jolpica {
    Jolpica() = delete;

    struct Constructor {
        std::string constructorId; // "constructorId", required: the API's stable id
        std::string name;          // "name", required: display name

        static Constructor fromJson(const JsonValue& value);
    };

    struct Driver {
        std::string driverId;                 // "driverId", required: the API's stable id
        std::optional<std::string> code;      // "code": the three-letter short code
        std::optional<std::string> givenName; // "givenName"
        std::string familyName;               // "familyName", required

        static Driver fromJson(const JsonValue& value);
    };

    struct DriverStanding {
        std::optional<std::string> position; // "position": an integer in text
        std::string points;                  // "points", required: a decimal in text
        Driver driver;                       // "Driver", required
        // "Constructors": the teams the driver drove for this season, the current one last.
        std::optional<LossyArray<Constructor>> constructors;

        static DriverStanding fromJson(const JsonValue& value);
    };

    struct ConstructorStanding {
        std::optional<std::string> position; // "position": an integer in text
        std::string points;                  // "points", required: a decimal in text
        Constructor constructor;             // "Constructor", required

        static ConstructorStanding fromJson(const JsonValue& value);
    };

    struct StandingsList {
        std::optional<std::string> season;                           // "season" (not used)
        std::optional<std::string> round;                            // "round" (not used)
        std::optional<LossyArray<DriverStanding>> drivers;           // "DriverStandings"
        std::optional<LossyArray<ConstructorStanding>> constructors; // "ConstructorStandings"

        static StandingsList fromJson(const JsonValue& value);
    };

    struct StandingsTable {
        LossyArray<StandingsList> lists; // "StandingsLists", required

        static StandingsTable fromJson(const JsonValue& value);
    };

    // One session of a race weekend.
    struct Session {
        std::string date;                // "date", required: "2024-03-02"
        std::optional<std::string> time; // "time": "15:00:00Z"

        static Session fromJson(const JsonValue& value);
    };

    struct Circuit {
        struct Location {
            std::optional<std::string> locality; // "locality" (not used)
            std::optional<std::string> country;  // "country": the country's name

            static Location fromJson(const JsonValue& value);
        };

        std::string circuitId;            // "circuitId", required: the API's stable id
        std::optional<Location> location; // "Location"

        static Circuit fromJson(const JsonValue& value);
    };

    // One car's result in a race.
    struct Result {
        struct RaceTime {
            std::optional<std::string> millis; // "millis": the race time in ms, a decimal in text
            std::optional<std::string> time;   // "time": "1:25:33.607", "+5.155", "+1 Lap"

            static RaceTime fromJson(const JsonValue& value);
        };

        std::string position;                    // "position", required: an integer in text
        std::optional<std::string> positionText; // "positionText": "3", or "R" for a retirement
        Driver driver;                           // "Driver", required
        std::optional<std::string> laps;         // "laps": laps completed, an integer in text
        std::optional<std::string> status;       // "status" (not used)
        std::optional<RaceTime> time;            // "Time"

        static Result fromJson(const JsonValue& value);
    };

    struct Race {
        std::string season;                        // "season", required
        std::string round;                         // "round", required
        std::optional<std::string> url;            // "url": a page about the race
        std::string raceName;                      // "raceName", required
        Circuit circuit;                           // "Circuit", required
        std::string date;                          // "date", required: the race day
        std::optional<std::string> time;           // "time": the start time of day with its zone
        std::optional<Session> firstPractice;      // "FirstPractice"
        std::optional<Session> secondPractice;     // "SecondPractice"
        std::optional<Session> thirdPractice;      // "ThirdPractice"
        std::optional<Session> qualifying;         // "Qualifying"
        std::optional<Session> sprint;             // "Sprint"
        std::optional<Session> sprintQualifying;   // "SprintQualifying"
        std::optional<Session> sprintShootout;     // "SprintShootout"
        std::optional<LossyArray<Result>> results; // "Results"

        static Race fromJson(const JsonValue& value);
    };

    struct RaceTable {
        LossyArray<Race> races; // "Races", required

        static RaceTable fromJson(const JsonValue& value);
    };

    // The document root.
    struct Response {
        struct Body {
            std::optional<StandingsTable> standings; // "StandingsTable"
            std::optional<RaceTable> races;          // "RaceTable"

            static Body fromJson(const JsonValue& value);
        };

        Body body; // "MRData", required

        static Response fromJson(const JsonValue& value);
    };
};

} // namespace corvane
