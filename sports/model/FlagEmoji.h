#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Flag emoji of countries and of the three British home nations that field their
// own teams.
class FlagEmoji {
public:
    // `region` is a two-letter country code or "GB-ENG", "GB-SCT", "GB-WLS", in
    // any case. Any pair of letters A-Z gives its two regional indicator symbols,
    // assigned as a country or not; anything else gives no flag.
    static std::optional<std::string> flag(std::string_view region);
};

} // namespace corvane
