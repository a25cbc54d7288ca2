#pragma once

#include "sports/model/EventStatus.h"
#include "sports/model/Score.h"

#include <optional>
#include <string>

namespace corvane {

// One replayed event at one moment of its replay. Times are seconds after the
// replay began; the demo timeline turns them into instants.
struct ReplayState {
    // Live, a break with its reason, or finished without a date.
    EventStatus status = EventStatus::live();
    Score score{};
    std::optional<std::string> headline{}; // the result once the event has ended
    std::optional<double> finishedAt{};    // the `at` of the deciding step or frame
    double dataTime = 0;                   // the replay time the state stands for

    bool operator==(const ReplayState&) const = default;
};

} // namespace corvane
