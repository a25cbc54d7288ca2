#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <optional>

namespace corvane {

// The user's choice of how fast items under way are polled. Stored in the
// settings and in JSON as its raw name ("every5Minutes"); any other text fails.
enum class RefreshMode {
    live,           // every 15 s
    everyMinute,    // every 60 s
    every5Minutes,  // every 300 s
    every15Minutes, // every 900 s
    manual,         // only on request, once a kind has been fetched
};

template <>
struct EnumRawValues<RefreshMode> {
    static constexpr std::array values{
        std::pair{RefreshMode::live, std::string_view("live")},
        std::pair{RefreshMode::everyMinute, std::string_view("everyMinute")},
        std::pair{RefreshMode::every5Minutes, std::string_view("every5Minutes")},
        std::pair{RefreshMode::every15Minutes, std::string_view("every15Minutes")},
        std::pair{RefreshMode::manual, std::string_view("manual")},
    };
};

// Every mode, in the order the settings and onboarding list them.
inline constexpr std::array<RefreshMode, 5> allRefreshModes{RefreshMode::live, RefreshMode::everyMinute,
                                                            RefreshMode::every5Minutes,
                                                            RefreshMode::every15Minutes, RefreshMode::manual};

// The mode a new user starts with.
inline constexpr RefreshMode standardRefreshMode = RefreshMode::every5Minutes;

// The base interval of items under way, in seconds; none for manual.
std::optional<double> refreshInterval(RefreshMode mode);

} // namespace corvane
