/*
 * Decodes, encodes and checks the demo loop's timing; decoding checks no ranges, so a manifest is
 * fit for replay only once problem() returns none.
 */
#include "sports/demo/DemoManifest.h"

#include <cmath>

namespace corvane {

std::optional<std::string> DemoManifest::problem() const {
    // Infinity would pass the second test alone. Offsets are not looked at: one at or past
    // loopLength leaves its event scheduled for the whole loop.
    if (!std::isfinite(loopLength) || !(loopLength > 0))
        return "loopLength must be a finite number greater than 0";
    return std::nullopt;
}

DemoManifest DemoManifest::fromJson(const JsonValue& value) {
    return DemoManifest{
        .loopLength = value.get<double>("loopLength"),
        .cricketOffset = value.get<double>("cricketOffset"),
        .tennisOffset = value.get<double>("tennisOffset"),
        .raceOffset = value.get<double>("raceOffset"),
    };
}

Json DemoManifest::toJson() const {
    Json object = Json::object();
    object["loopLength"] = loopLength;
    object["cricketOffset"] = cricketOffset;
    object["tennisOffset"] = tennisOffset;
    object["raceOffset"] = raceOffset;
    return object;
}

} // namespace corvane
