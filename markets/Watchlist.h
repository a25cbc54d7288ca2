#pragma once

#include "markets/upstox/UpstoxInstrument.h"

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace corvane {

// The edits of the watch list, as pure functions over the stored list. An empty
// list stands for UpstoxWatchlist::standard(): each edit works on that effective
// list, and returns the empty list whenever its result equals the standard list
// element by element. Instruments are told apart by their key. No edit fails:
// unknown keys and offsets outside the list leave things unchanged.
class Watchlist {
public:
    Watchlist() = delete;

    // The effective list: `list`, or the standard list when it is empty.
    static const std::vector<UpstoxInstrument>& effective(const std::vector<UpstoxInstrument>& list);

    // Whether the effective list holds an instrument with the same key.
    static bool contains(const UpstoxInstrument& instrument, const std::vector<UpstoxInstrument>& list);

    // `instrument` appended. `list` unchanged when its key is there already or the
    // effective list is full (UpstoxWatchlist::limit).
    static std::vector<UpstoxInstrument> adding(const UpstoxInstrument& instrument,
                                                const std::vector<UpstoxInstrument>& list);

    // Without the instruments of that key. `list` unchanged when that would
    // leave nothing: the last instrument stays.
    static std::vector<UpstoxInstrument> removing(std::string_view key,
                                                  const std::vector<UpstoxInstrument>& list);

    // The instrument of that key moved by `step` places, clamped to the ends.
    // `list` unchanged for an unknown key or a move that goes nowhere.
    static std::vector<UpstoxInstrument> moving(std::string_view key, int64_t step,
                                                const std::vector<UpstoxInstrument>& list);

    // A list view's drag: the instruments at `offsets` (those outside the list
    // ignored) taken out in their order and put back as one block before the
    // instrument that stood at `destination`; a destination of the count means
    // the end.
    static std::vector<UpstoxInstrument> movingFromOffsets(const std::set<int64_t>& offsets,
                                                           int64_t destination,
                                                           const std::vector<UpstoxInstrument>& list);
};

} // namespace corvane
