#pragma once

#include "engine/base/Url.h"

#include <optional>
#include <string_view>

namespace corvane {

// The fallback link of items without a link of their own: a web search.
class WebLink {
public:
    static constexpr std::string_view searchEndpoint = "https://www.google.com/search";

    // The endpoint with exactly one query item "q" holding `query`, percent-encoded
    // (space %20, "&" %26, "+" %2B). An empty query gives "?q=".
    static std::optional<Url> search(std::string_view query);
};

} // namespace corvane
