/*
 * Turns JSON rows into the OpenF1 records and converts between instants and the API's date texts.
 * Each fromJson() picks its strictness by the accessor it calls: get() throws on a missing field,
 * getOptional() lets it be absent, and tolerant() also swallows a value of the wrong type. Nested
 * Timestamp and Flexible fields go through their own fromJson(), so their failures fail the row
 * unless tolerant() stands in between.
 */
#include "sports/providers/openf1/OpenF1Json.h"

#include <cmath>

namespace corvane {

namespace {

// A tolerant field: whatever cannot be read is simply not there.
template <class T>
std::optional<T> tolerant(const JsonValue& object, std::string_view key) {
    // Only a DecodeError becomes an absent field; other exceptions pass through.
    try {
        return object.getOptional<T>(key);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

OpenF1::Timestamp OpenF1::Timestamp::fromJson(const JsonValue& value) {
    const auto text = value.get<std::string>();
    const auto instant = OpenF1::date(text);
    if (!instant)
        value.failDataCorrupted("not a date: " + text);
    return Timestamp{*instant};
}

OpenF1::Flexible OpenF1::Flexible::fromJson(const JsonValue& value) {
    // The list is the fallback, so its get() is what rejects a flag or an object. [null, 3.2]
    // gives an absent entry followed by 3.2, and "3600" in quotes stays a text.
    if (value.isNumber())
        return number(value.get<double>());
    if (value.isString())
        return text(value.get<std::string>());
    return list(value.get<std::vector<std::optional<double>>>());
}

OpenF1::Session OpenF1::Session::fromJson(const JsonValue& value) {
    return Session{
        .sessionKey = value.get<int64_t>("session_key"),
        .meetingKey = value.get<int64_t>("meeting_key"),
        .sessionName = value.get<std::string>("session_name"),
        .sessionType = value.getOptional<std::string>("session_type"),
        .start = value.get<Timestamp>("date_start"),
        .end = value.get<Timestamp>("date_end"),
        .circuitShortName = value.getOptional<std::string>("circuit_short_name"),
        .countryCode = value.getOptional<std::string>("country_code"),
        .countryName = value.getOptional<std::string>("country_name"),
        .isCancelled = value.getOptional<bool>("is_cancelled"),
    };
}

OpenF1::Meeting OpenF1::Meeting::fromJson(const JsonValue& value) {
    return Meeting{
        .meetingKey = value.get<int64_t>("meeting_key"),
        .meetingName = value.get<std::string>("meeting_name"),
    };
}

OpenF1::Driver OpenF1::Driver::fromJson(const JsonValue& value) {
    return Driver{
        .driverNumber = value.get<int64_t>("driver_number"),
        .nameAcronym = value.getOptional<std::string>("name_acronym"),
        .lastName = value.getOptional<std::string>("last_name"),
    };
}

OpenF1::Result OpenF1::Result::fromJson(const JsonValue& value) {
    // The driver first: without one the line means nothing.
    const auto driverNumber = value.get<int64_t>("driver_number");
    // A wrong type here must not cost the whole line: a position sent as "DNF" reads as absent,
    // and OpenF1Mapper::result() then leaves that driver out of the order.
    auto position = tolerant<int64_t>(value, "position");
    auto numberOfLaps = tolerant<int64_t>(value, "number_of_laps");
    auto gapToLeader = tolerant<Flexible>(value, "gap_to_leader");
    return Result{
        .position = position,
        .driverNumber = driverNumber,
        .numberOfLaps = numberOfLaps,
        .gapToLeader = std::move(gapToLeader),
    };
}

OpenF1::Position OpenF1::Position::fromJson(const JsonValue& value) {
    // Nothing is tolerant here: without its date a sample could not be put in order by
    // OpenF1Mapper::Timing::apply().
    auto date = value.get<Timestamp>("date");
    const auto position = value.get<int64_t>("position");
    const auto driverNumber = value.get<int64_t>("driver_number");
    return Position{.date = date, .driverNumber = driverNumber, .position = position};
}

OpenF1::Interval OpenF1::Interval::fromJson(const JsonValue& value) {
    // An absent gap is kept as such, because Timing::apply() takes it as the signal to forget the
    // driver's earlier gap.
    return Interval{
        .date = value.get<Timestamp>("date"),
        .driverNumber = value.get<int64_t>("driver_number"),
        .gapToLeader = value.getOptional<Flexible>("gap_to_leader"),
    };
}

OpenF1::Lap OpenF1::Lap::fromJson(const JsonValue& value) {
    return Lap{.lapNumber = value.get<int64_t>("lap_number")};
}

OpenF1::Token OpenF1::Token::fromJson(const JsonValue& value) {
    // The lifetime may be missing, but a flag or an object in its place fails the whole sign-in.
    // OpenF1Client::lifetime() turns the number or text into seconds.
    return Token{
        .accessToken = value.get<std::string>("access_token"),
        .expiresIn = value.getOptional<Flexible>("expires_in"),
    };
}

std::optional<Instant> OpenF1::date(std::string_view text) {
    // Whole seconds first, then with a fraction of any length.
    if (auto whole = Instant::fromISO8601(text, {.fractionalSeconds = false, .requireZone = true}))
        return whole;
    // Tried second because the first reading takes no fraction: "2026-05-03T16:06:48.382000+00:00"
    // is read here. Both readings insist on a zone.
    return Instant::fromISO8601(text, {.fractionalSeconds = true, .requireZone = true});
}

std::string OpenF1::stamp(Instant at) {
    // Seconds are cut, never rounded up, so a stamp never lies after its instant.
    std::string text = Instant::fromUnix(std::floor(at.unixTime())).iso8601();
    text.pop_back(); // the "Z": the service reads a stamp without a zone as UTC
    return text;
}

} // namespace corvane
