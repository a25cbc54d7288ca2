#pragma once

#include "markets/upstox/UpstoxInstrument.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// The built-in watch list and the rule that picks instruments by symbol.
class UpstoxWatchlist {
public:
    // The most instruments a watch list holds.
    static constexpr size_t limit = 50;

    // The list used while the user has chosen none: three indices and ten
    // shares, each with 2 decimals.
    static const std::vector<UpstoxInstrument>& standard();

    // `list` itself when `symbols` is empty; otherwise, for each symbol in
    // order, the first instrument whose symbol equals it upper-cased. Symbols
    // that match nothing are left out.
    static std::vector<UpstoxInstrument> instruments(const std::vector<std::string>& symbols,
                                                     const std::vector<UpstoxInstrument>& list);
};

} // namespace corvane
