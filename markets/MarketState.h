#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// Where an exchange's trading day stands. JSON holds the raw text; any other
// text fails to decode.
enum class MarketState {
    open,    // normal trading
    preOpen, // the order-collection period before the opening
    closed,  // outside trading hours, weekends included
};

template <>
struct EnumRawValues<MarketState> {
    static constexpr std::array values{
        std::pair{MarketState::open, std::string_view("open")},
        std::pair{MarketState::preOpen, std::string_view("preOpen")},
        std::pair{MarketState::closed, std::string_view("closed")},
    };
};

} // namespace corvane
