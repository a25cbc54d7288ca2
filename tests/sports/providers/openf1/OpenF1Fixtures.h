#pragma once

#include "engine/base/Instant.h"
#include "engine/base/LossyArray.h"
#include "engine/base/Numbers.h"
#include "engine/http/HTTPClient.h"
#include "sports/providers/openf1/OpenF1Json.h"
#include "tests/support/IsoInstant.h"
#include "tests/support/TestData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::testing {

// A file of the live-timing service's captured answers.
inline std::string openF1Data(const std::string& name) {
    return readTestData("realdata/openf1/" + name);
}

// The recorded race: the 2026 Miami Grand Prix, session 11280.
inline std::string miamiData(const std::string& name) {
    return openF1Data("recorded-2026-miami-race/" + name);
}

// An endpoint's answer read as the request layer reads it.
template <class Row>
LossyArray<Row> openF1Rows(const std::string& body) {
    return HTTPClient::decode<LossyArray<Row>>(body);
}

// A session of meeting 1284 at Miami, not cancelled, named `name`, from `start`
// to `end` (ISO 8601 texts).
inline OpenF1::Session openF1Session(int64_t key, std::string name, std::string_view start,
                                     std::string_view end, int64_t meeting = 1284) {
    return OpenF1::Session{
        .sessionKey = key,
        .meetingKey = meeting,
        .sessionName = std::move(name),
        .sessionType = std::nullopt,
        .start = {isoInstant(start)},
        .end = {isoInstant(end)},
        .circuitShortName = "Miami",
        .countryCode = "USA",
        .countryName = "United States",
        .isCancelled = false,
    };
}

// The same session as the service writes it in a "sessions" answer.
inline std::string openF1SessionJson(const OpenF1::Session& s) {
    return R"({"session_key":)" + formatInteger(s.sessionKey) + R"(,"meeting_key":)" +
           formatInteger(s.meetingKey) + R"(,"session_name":")" + s.sessionName + R"(","date_start":")" +
           s.start.date.iso8601() + R"(","date_end":")" + s.end.date.iso8601() +
           R"(","circuit_short_name":"Miami","country_code":"USA","country_name":"United States","is_cancelled":)" +
           (s.isCancelled.value_or(false) ? "true" : "false") + "}";
}

} // namespace corvane::testing
