/*
 * Builds a web search link by appending the percent-encoded query.
 */
#include "engine/items/WebLink.h"

namespace corvane {

std::optional<Url> WebLink::search(std::string_view query) {
    return Url::parse(std::string(searchEndpoint) + "?q=" + percentEncode(query));
}

} // namespace corvane
