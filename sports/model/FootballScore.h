#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// A football match's goals and the match clock as the provider writes it ("67'").
struct FootballScore {
    int64_t home = 0;
    int64_t away = 0;
    std::optional<std::string> minute{};

    bool operator==(const FootballScore&) const = default;

    static FootballScore fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
