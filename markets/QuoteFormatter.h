#pragma once

#include "engine/base/Locale.h"
#include "engine/items/FormatContext.h"
#include "engine/items/ItemText.h"
#include "markets/Quote.h"

#include <string>
#include <utility>

namespace corvane {

// The texts of a quote. Pure functions, safe from any thread.
class QuoteFormatter {
public:
    enum class Direction { up, down, flat };

    // The price with exactly the quote's `decimals` fraction digits (0 when
    // negative) and the locale's grouping and decimal separators: "2,931.50" in
    // English, "2.931,50" in German, "24,50,000.00" in English (India).
    static std::string price(const Quote& quote, const Locale& locale);

    // The move from the previous close in a fixed format, whatever the locale:
    // "▲1.25%", "▼0.40%", or "0.00%" (flat) for anything that rounds to 0.00.
    static std::pair<Direction, std::string> move(const Quote& quote);

    // Line "RELIANCE 2,931.50" then " ▲1.25%" in positive, negative or secondary
    // emphasis; label the symbol; value the price and the move; no details.
    static ItemText text(const Quote& quote, const FormatContext& context);
};

} // namespace corvane
