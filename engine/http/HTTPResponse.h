#pragma once

#include "engine/http/HTTPHeaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// What a server answered: the status, the header fields of the final response
// (after redirects) and the body, already decoded from any content encoding.
struct HTTPResponse {
    int64_t status = 0;
    HTTPHeaders headers;
    std::string body;

    // The first header field of that name, whatever its letter case.
    std::optional<std::string> header(std::string_view name) const { return headers.value(name); }

    bool operator==(const HTTPResponse&) const = default;
};

} // namespace corvane
