#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/base/LossyArray.h"
#include "engine/base/RawValueEnum.h"
#include "sports/model/Sport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// The scores snapshot, schema version 1: one JSON document an outside collector
// rewrites as games go on, holding cricket, tennis and football events, tables and
// the health of every upstream feed it reads. Only read here, never written.
//
// Keys are case-sensitive; keys not named here are ignored. A required key must be
// present and not null; an optional key that is missing or null is absent. An
// integer is a whole number within int64 (10.5 fails). A time is an ISO 8601 text
// read by Apify::time. A failure inside one element of "events" or "standings"
// costs that element only (skipped and counted); any other failure fails the
// whole document. Pure parsing: no I/O, no clock; every reader throws DecodeError.
struct Apify {
    Apify() = delete;

    // The schema version this program reads.
    static constexpr int64_t schemaVersion = 1;

    // The document's time format: "2024-03-09T14:05:00Z", with or without
    // fractional seconds (".250"), with "Z" or a numeric offset ("+05:30",
    // "+0530", "+05"). A text of any other form fails as dataCorrupted at the
    // value ("not an ISO 8601 time: <the text>").
    static Instant time(const JsonValue& value);

    // The top-level "schemaVersion" alone, read before anything else so that a
    // document of another version is refused whatever else it holds.
    struct Header {
        int64_t schemaVersion = 0;

        bool operator==(const Header&) const = default;
        static Header fromJson(const JsonValue& value);
    };

    // One upstream feed. Its "sport" is free text: the feed-status view compares
    // it with the sport names, and any other text is valid.
    struct Source {
        std::string id;
        std::string sport;
        std::optional<Instant> lastSuccess; // the collector's last good read of the feed
        std::optional<std::string> error;   // present while the feed is failing

        bool operator==(const Source&) const = default;
        static Source fromJson(const JsonValue& value);
    };

    struct Status {
        enum class State { scheduled, live, break_, finished, abandoned };

        State state = State::scheduled;    // "state": any other text fails the event
        Instant start;                     // "start": required in every state
        std::optional<std::string> reason; // of a break or an abandonment
        std::optional<Instant> finishedAt;

        bool operator==(const Status&) const = default;
        static Status fromJson(const JsonValue& value);
    };

    struct Participant {
        std::string id;
        std::string name;
        std::string code; // what follows match
        std::optional<std::string> country;

        bool operator==(const Participant&) const = default;
        static Participant fromJson(const JsonValue& value);
    };

    // A cricket score: every key optional.
    struct Cricket {
        struct Innings {
            std::string team;
            int64_t runs = 0;
            int64_t wickets = 0;
            std::optional<int64_t> balls;
            std::optional<bool> declared;

            bool operator==(const Innings&) const = default;
            static Innings fromJson(const JsonValue& value);
        };
        struct Batter {
            std::string name;
            int64_t runs = 0;
            std::optional<int64_t> balls;
            std::optional<int64_t> fours;
            std::optional<int64_t> sixes;
            std::optional<bool> onStrike;

            bool operator==(const Batter&) const = default;
            static Batter fromJson(const JsonValue& value);
        };
        struct Bowler {
            std::string name;
            std::optional<int64_t> balls;
            std::optional<int64_t> runs;
            std::optional<int64_t> wickets;

            bool operator==(const Bowler&) const = default;
            static Bowler fromJson(const JsonValue& value);
        };

        std::optional<std::vector<Innings>> innings;
        std::optional<int64_t> target;
        std::optional<int64_t> ballsPerInnings;
        std::optional<std::vector<Batter>> batters;
        std::optional<Bowler> bowler;
        std::optional<std::vector<std::string>> recentBalls;
        std::optional<std::string> lastWicket;

        bool operator==(const Cricket&) const = default;
        static Cricket fromJson(const JsonValue& value);
    };

    // A tennis score: every key optional. Sets that are not pairs, servers other
    // than 0 and 1 and points that are not pairs are valid here; the mapping
    // leaves them out.
    struct Tennis {
        std::optional<std::vector<std::vector<int64_t>>> sets; // games per set, one array per set
        std::optional<int64_t> server;
        std::optional<std::vector<int64_t>> points;
        std::optional<bool> inTiebreak;
        std::optional<int64_t> bestOf;

        bool operator==(const Tennis&) const = default;
        static Tennis fromJson(const JsonValue& value);
    };

    struct Football {
        int64_t home = 0;
        int64_t away = 0;
        std::optional<std::string> minute;

        bool operator==(const Football&) const = default;
        static Football fromJson(const JsonValue& value);
    };

    // {"cricket": {...}}, {"tennis": {...}} or {"football": {...}}. The keys are
    // tried in that order and the first one present and not null decides, even
    // when a later one is present too; a value that does not read as its sport
    // fails without trying the others. None of them: dataCorrupted "no known sport".
    struct Score : CaseAccess<Score> {
        using Value = std::variant<Cricket, Tennis, Football>;
        Value value;

        bool operator==(const Score&) const = default;
        static Score fromJson(const JsonValue& value);
    };

    struct Event {
        std::string id;
        Sport sport = Sport::cricket; // a sport name; any other text fails the event
        std::string competition;
        std::optional<std::string> competitionCode;
        std::optional<std::string> stage;
        Status status;
        std::vector<Participant> participants; // one bad participant fails the event
        std::optional<Score> score;
        std::optional<std::string> clock;
        std::optional<std::string> headline;
        Instant updatedAt;
        std::string source; // the "id" of the feed it came from
        std::optional<std::string> matchURL;

        bool operator==(const Event&) const = default;
        static Event fromJson(const JsonValue& value);
    };

    struct Table {
        struct Row {
            int64_t position = 0;
            std::string code;
            std::string name;
            double points = 0; // may be fractional

            bool operator==(const Row&) const = default;
            static Row fromJson(const JsonValue& value);
        };

        std::string id;
        Sport sport = Sport::cricket; // a sport name; any other text fails the table
        std::string title;
        std::vector<Row> rows; // one bad row fails the table
        Instant updatedAt;
        std::string source;

        bool operator==(const Table&) const = default;
        static Table fromJson(const JsonValue& value);
    };

    // The whole document. "sources" is strict; "events" and "standings" must be
    // arrays but lose only their broken elements.
    struct Snapshot {
        int64_t schemaVersion = 0;
        Instant generatedAt;
        std::vector<Source> sources;
        LossyArray<Event> events;
        LossyArray<Table> standings;

        bool operator==(const Snapshot&) const = default;
        static Snapshot fromJson(const JsonValue& value);
    };
};

template <>
struct EnumRawValues<Apify::Status::State> {
    static constexpr std::array values{
        std::pair{Apify::Status::State::scheduled, std::string_view("scheduled")},
        std::pair{Apify::Status::State::live, std::string_view("live")},
        std::pair{Apify::Status::State::break_, std::string_view("break")},
        std::pair{Apify::Status::State::finished, std::string_view("finished")},
        std::pair{Apify::Status::State::abandoned, std::string_view("abandoned")},
    };
};

} // namespace corvane
