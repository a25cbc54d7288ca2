#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The market-data service's answers, read with the strict JSON reader; keys not
// named here are ignored. Only read, never written. Pure parsing: no I/O, no
// clock; what the answers mean is UpstoxMapper's business.
struct Upstox {
    // The last-traded-price answer: {"data": {"<any name>": entry, ...}}.
    struct Prices {
        struct Entry {
            double lastPrice = 0;                // "last_price", required
            std::string instrumentToken;         // "instrument_token", required: the instrument key
            std::optional<double> previousClose; // "cp", optional

            bool operator==(const Entry&) const = default;

            static Entry fromJson(const JsonValue& value);
        };

        // The entries that decoded, in document order.
        std::vector<Entry> entries;
        // How many members of "data" did not decode.
        int64_t dropped = 0;

        bool operator==(const Prices&) const = default;

        // Fails (DecodeError) only when "data" is missing or not an object; a
        // broken entry is counted in `dropped` instead.
        static Prices fromJson(const JsonValue& value);
    };

    // The exchange-status answer: {"data": {"status": "NORMAL_OPEN", ...}}.
    struct Status {
        struct Body {
            std::string status;

            bool operator==(const Body&) const = default;

            static Body fromJson(const JsonValue& value);
        };

        Body data;

        bool operator==(const Status&) const = default;

        static Status fromJson(const JsonValue& value);
    };
};

} // namespace corvane
