#pragma once

#include "engine/base/Url.h"
#include "engine/http/HTTPHeaders.h"

#include <optional>
#include <string>

namespace corvane {

// One HTTP request as network code builds it. The transport adds its own
// User-Agent and "Accept: application/json" unless the request sets them.
// Requests are never answered from a local cache.
struct HTTPRequest {
    // The time a request may take unless the caller says otherwise; the
    // transport's own limits still apply when they are shorter.
    static constexpr double defaultTimeout = 60;

    std::string method = "GET";
    Url url;
    HTTPHeaders headers;
    std::optional<std::string> body;
    double timeout = defaultTimeout; // seconds

    explicit HTTPRequest(Url url, std::string method = "GET")
        : method(std::move(method))
        , url(std::move(url)) {}

    bool operator==(const HTTPRequest&) const = default;
};

} // namespace corvane
