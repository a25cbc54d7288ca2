#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// The part of the live-timing API's JSON this program reads: one record per kind
// of row its data endpoints answer (each endpoint answers an array of them), and
// the sign-in answer. Read-only; nothing here is ever written.
//
// Reading rules: keys are matched exactly; keys not named here are ignored.
//   required  missing, null or of the wrong type fails the row;
//   optional  missing or null is absent, the wrong type fails the row;
//   tolerant  missing, null or unreadable is absent and the row still reads
//             (only the result line has tolerant fields).
// Integers are whole JSON numbers that fit 64 bits (3.5 or 1e20 fails); a failed
// row throws DecodeError, which the request layer counts and skips inside an
// array and HTTPClient::decode turns into SourceError::malformed elsewhere.
struct OpenF1 {
    OpenF1() = delete;

    // An instant sent as an ISO 8601 text. A text that date() cannot read fails
    // as dataCorrupted with the detail "not a date: " and the text as received; a
    // value that is not a string fails as a type mismatch.
    struct Timestamp {
        Instant date;

        bool operator==(const Timestamp&) const = default;

        static Timestamp fromJson(const JsonValue& value);
    };

    // A value the API sends in more than one shape: a number, a text, or a list
    // of numbers and nulls (a null is an absent entry at its index). A number in
    // quotes is a text. Anything else (a flag, an object, a list holding a
    // string) fails.
    struct Flexible : CaseAccess<Flexible> {
        struct Number {
            double value = 0;
            bool operator==(const Number&) const = default;
        };
        struct Text {
            std::string value;
            bool operator==(const Text&) const = default;
        };
        struct List {
            std::vector<std::optional<double>> values;
            bool operator==(const List&) const = default;
        };

        using Value = std::variant<Number, Text, List>;
        Value value;

        Flexible(Number v)
            : value(v) {}
        Flexible(Text v)
            : value(std::move(v)) {}
        Flexible(List v)
            : value(std::move(v)) {}

        static Flexible number(double value) { return Number{value}; }
        static Flexible text(std::string value) { return Text{std::move(value)}; }
        static Flexible list(std::vector<std::optional<double>> values) { return List{std::move(values)}; }

        bool operator==(const Flexible&) const = default;

        static Flexible fromJson(const JsonValue& value);
    };

    // One session of a race weekend ("sessions").
    struct Session {
        int64_t sessionKey = 0;                      // "session_key", required
        int64_t meetingKey = 0;                      // "meeting_key", required
        std::string sessionName;                     // "session_name", required: "Race", "Practice 1"
        std::optional<std::string> sessionType;      // "session_type"
        Timestamp start;                             // "date_start", required
        Timestamp end;                               // "date_end", required
        std::optional<std::string> circuitShortName; // "circuit_short_name"
        std::optional<std::string> countryCode;      // "country_code"
        std::optional<std::string> countryName;      // "country_name"
        std::optional<bool> isCancelled;             // "is_cancelled"

        bool operator==(const Session&) const = default;

        static Session fromJson(const JsonValue& value);
    };

    // One race weekend ("meetings").
    struct Meeting {
        int64_t meetingKey = 0;  // "meeting_key", required
        std::string meetingName; // "meeting_name", required

        static Meeting fromJson(const JsonValue& value);
    };

    // One driver entered in a session ("drivers").
    struct Driver {
        int64_t driverNumber = 0;               // "driver_number", required
        std::optional<std::string> nameAcronym; // "name_acronym": "VER"
        std::optional<std::string> lastName;    // "last_name"

        static Driver fromJson(const JsonValue& value);
    };

    // One classified line of a finished session ("session_result").
    struct Result {
        std::optional<int64_t> position;     // "position", tolerant: null for a retirement
        int64_t driverNumber = 0;            // "driver_number", required
        std::optional<int64_t> numberOfLaps; // "number_of_laps", tolerant
        std::optional<Flexible> gapToLeader; // "gap_to_leader", tolerant: 0, 3.264, "+1 LAP"

        static Result fromJson(const JsonValue& value);
    };

    // One running-order sample ("position").
    struct Position {
        Timestamp date;           // "date", required
        int64_t driverNumber = 0; // "driver_number", required
        int64_t position = 0;     // "position", required

        static Position fromJson(const JsonValue& value);
    };

    // One gap sample ("intervals").
    struct Interval {
        Timestamp date;                      // "date", required
        int64_t driverNumber = 0;            // "driver_number", required
        std::optional<Flexible> gapToLeader; // "gap_to_leader"

        static Interval fromJson(const JsonValue& value);
    };

    // One lap record ("laps").
    struct Lap {
        int64_t lapNumber = 0; // "lap_number", required

        static Lap fromJson(const JsonValue& value);
    };

    // The sign-in answer: one object, not an array.
    struct Token {
        std::string accessToken;           // "access_token", required
        std::optional<Flexible> expiresIn; // "expires_in": seconds, sent as a number or a text

        static Token fromJson(const JsonValue& value);
    };

    // The instant an ISO 8601 date and time denotes: "2024-03-02T15:00:00Z",
    // "2026-05-03T16:06:48.382000+00:00"; fractional seconds are optional, the
    // zone (Z or a numeric offset with or without its colon) is required. Absent
    // for anything else, an empty text or a date without a time included.
    static std::optional<Instant> date(std::string_view text);

    // The instant as query strings carry it: UTC, whole seconds, no zone
    // ("2024-03-02T15:00:00"). Goes into a query unescaped.
    static std::string stamp(Instant at);
};

} // namespace corvane
