#pragma once

#include "engine/base/Instant.h"
#include "sports/providers/jolpica/JolpicaJson.h"
#include "tests/support/IsoInstant.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace corvane::testing {

inline Jolpica::Session session(std::string date, std::optional<std::string> time) {
    return Jolpica::Session{.date = std::move(date), .time = std::move(time)};
}

// A race of round `round` on `date` at `time`, at Monza unless changed, with no sessions.
inline Jolpica::Race jolpicaRace(std::string round, std::string date,
                                 std::optional<std::string> time = "13:00:00Z") {
    Jolpica::Race race{};
    race.season = "2024";
    race.round = std::move(round);
    race.url = "https://example.org/race";
    race.raceName = "Italian Grand Prix";
    race.circuit.circuitId = "monza";
    race.date = std::move(date);
    race.time = std::move(time);
    return race;
}

} // namespace corvane::testing
