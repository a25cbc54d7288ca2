#pragma once

#include "engine/base/Json.h"

#include <optional>
#include <string>

namespace corvane {

// The demo loop: its length and when each replay begins within it, in seconds.
// JSON: {"loopLength", "cricketOffset", "tennisOffset", "raceOffset"}, all required.
struct DemoManifest {
    double loopLength = 0;
    double cricketOffset = 0;
    double tennisOffset = 0;
    double raceOffset = 0;

    // Why the loop cannot be replayed (a length that is not finite and positive
    // would give no loop number), or none when it can.
    std::optional<std::string> problem() const;

    bool operator==(const DemoManifest&) const = default;

    static DemoManifest fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
