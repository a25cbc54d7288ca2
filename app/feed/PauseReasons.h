#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Why fetching should stop: a set of reasons over fixed bits, compared whole.
// The empty set means nothing holds fetching back. A plain value.
struct PauseReasons {
    int64_t rawValue = 0;

    // The members, in the order `summary` names them.
    static const PauseReasons asleep;       // 1: the computer is going to sleep or sleeps
    static const PauseReasons screenLocked; // 2
    static const PauseReasons displayOff;   // 4: the screen saver or display sleep is on
    static const PauseReasons switchedOut;  // 8: another user's session is in front
    static const PauseReasons hidden;       // 16: set by the window, never by the monitor
    static const PauseReasons offline;      // 32: counts only when the sources need the network

    constexpr bool empty() const { return rawValue == 0; }
    // Whether every member of `other` is in this set.
    constexpr bool contains(PauseReasons other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr PauseReasons inserting(PauseReasons other) const { return {rawValue | other.rawValue}; }
    constexpr PauseReasons removing(PauseReasons other) const { return {rawValue & ~other.rawValue}; }
    // `other` inserted when `holds`, removed otherwise.
    constexpr PauseReasons setting(PauseReasons other, bool holds) const {
        return holds ? inserting(other) : removing(other);
    }

    // The words of the members in the set, in member order, joined by ", "
    // ("asleep, offline"); the empty text for the empty set.
    std::string summary() const;

    bool operator==(const PauseReasons&) const = default;
};

inline constexpr PauseReasons PauseReasons::asleep{1};
inline constexpr PauseReasons PauseReasons::screenLocked{2};
inline constexpr PauseReasons PauseReasons::displayOff{4};
inline constexpr PauseReasons PauseReasons::switchedOut{8};
inline constexpr PauseReasons PauseReasons::hidden{16};
inline constexpr PauseReasons PauseReasons::offline{32};

} // namespace corvane
