#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// How long ago this process started, for the feed's start-up log line.
class Launch {
public:
    Launch() = delete;

    // Seconds since the process started, from its record in /proc (the start
    // time in clock ticks since boot) and the time since boot; none when the
    // record cannot be read. Any thread.
    static std::optional<double> elapsed();

    // The same from a /proc/<pid>/stat text, the seconds since boot and the clock
    // ticks per second: none when the text holds no start time after the ")" that
    // ends the program's name, or a start time that is not greater than 0.
    static std::optional<double> elapsed(std::string_view statText, double secondsSinceBoot,
                                         long ticksPerSecond);
};

} // namespace corvane
