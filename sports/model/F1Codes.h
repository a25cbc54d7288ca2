#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Short codes of F1 races ("MON") and constructors ("MCL") as the ticker shows
// them and as item tags and follows use them. The tables are built once, safely
// from any thread, and only read afterwards.
class F1Codes {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // The F1 calendar API's circuit id ("monaco") to the race code ("MON").
    static const Table& circuits();
    // The live-timing service's circuit short name, lower-cased ("monte carlo"), to
    // the race code.
    static const Table& openF1Circuits();
    // The F1 calendar API's constructor id ("mclaren") to the team code ("MCL").
    static const Table& constructors();

    // Up to three letters of `text`, folded (no case, no accents), upper-cased:
    // "São Paulo" gives "SAO", "St. Petersburg" "STP", "99" the empty text.
    static std::string abbreviation(std::string_view text);

    // The race code of a live-timing session: the circuit's code when its
    // lower-cased short name is known, else the country code upper-cased when not
    // empty, else the abbreviation of the country name, the circuit or "F1".
    static std::string race(const std::optional<std::string>& circuit,
                            const std::optional<std::string>& countryCode,
                            const std::optional<std::string>& countryName);
};

} // namespace corvane
