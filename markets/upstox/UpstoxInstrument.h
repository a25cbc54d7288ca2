#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// An instrument of a watch list or of the exchanges' catalogue, identified by
// its key. A plain value compared and hashed over all four fields.
//
// JSON (the settings' watch list and the catalogue cache): an object with
// "symbol", "name", "key" and "decimals", all required.
struct UpstoxInstrument {
    std::string symbol; // shown in the strip: "RELIANCE"; a clashing BSE listing ends in " (BSE)"
    std::string name;   // "Reliance Industries"
    std::string key;    // the service's key: "NSE_EQ|INE002A01018", "NSE_INDEX|Nifty 50"
    int64_t decimals = 2;

    // The key up to its first "_" or "|" ("NSE", "BSE"); the whole key when it has neither.
    std::string exchange() const;
    // Whether the key names an index ("..._INDEX|...").
    bool isIndex() const;
    // The 12-character ISIN after the key's first "|"; absent for an index or
    // when that text is not 12 characters long.
    std::optional<std::string> isin() const;

    bool operator==(const UpstoxInstrument&) const = default;

    static UpstoxInstrument fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::UpstoxInstrument> {
    size_t operator()(const corvane::UpstoxInstrument& instrument) const noexcept;
};
