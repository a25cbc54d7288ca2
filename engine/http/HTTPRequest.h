#pragma once

#include "engine/base/Url.h"
#include "engine/http/HTTPHeaders.h"

#include <cstdint>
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
    // The most body a request takes, counted after content decoding, unless the
    // caller says otherwise: every JSON answer of the services is a small part of
    // it. The transport's own ceiling still applies when it is lower.
    static constexpr int64_t defaultMaxBodySize = int64_t{16} << 20;

    std::string method = "GET";
    Url url;
    HTTPHeaders headers;
    std::optional<std::string> body;
    double timeout = defaultTimeout;          // seconds
    int64_t maxBodySize = defaultMaxBodySize; // bytes; 0 or less: the transport's ceiling alone

    explicit HTTPRequest(Url url, std::string method = "GET")
        : method(std::move(method))
        , url(std::move(url)) {}

    bool operator==(const HTTPRequest&) const = default;
};

} // namespace corvane
