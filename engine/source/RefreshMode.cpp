/*
 * Gives each refresh mode its polling interval in seconds.
 */
#include "engine/source/RefreshMode.h"

namespace corvane {

std::optional<double> refreshInterval(RefreshMode mode) {
    switch (mode) {
    case RefreshMode::live:
        return 15;
    case RefreshMode::everyMinute:
        return 60;
    case RefreshMode::every5Minutes:
        return 300;
    case RefreshMode::every15Minutes:
        return 900;
    case RefreshMode::manual:
        return std::nullopt;
    }
    // Every enumerator has returned by now; a value outside them is treated like manual.
    return std::nullopt;
}

} // namespace corvane
