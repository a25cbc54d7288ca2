#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// The error of a fetch. Network sources throw it; the scheduler keeps its
// description() as the source's last error, and the panel looks for the case
// names ("rateLimited", "http", "network", "malformed", "unauthorized") and an
// http status inside that text, so the texts are fixed:
//
//   rateLimited(retryAfter: nil)            rateLimited(retryAfter: Optional(30.0))
//   http(status: 503)                       unauthorized
//   network("Timeout was reached (api.example.com)")
//   malformed("missing id at events.Index 2")
//
// Texts of network and malformed errors name no request header, token or query.
class SourceError : public std::exception {
public:
    // The server answered 429; the delay it asked for, in seconds, when it gave one.
    struct RateLimited {
        std::optional<double> retryAfter;
        bool operator==(const RateLimited&) const = default;
    };
    // The server answered a status outside 200...299 other than 401, 403 and 429.
    struct HTTP {
        int64_t status = 0;
        bool operator==(const HTTP&) const = default;
    };
    // No HTTP response: transport failure, timeout, offline, or not HTTP at all.
    struct Network {
        std::string message;
        bool operator==(const Network&) const = default;
    };
    // The body did not decode as the expected JSON.
    struct Malformed {
        std::string message;
        bool operator==(const Malformed&) const = default;
    };
    // The server answered 401 or 403.
    struct Unauthorized {
        bool operator==(const Unauthorized&) const = default;
    };

    using Value = std::variant<RateLimited, HTTP, Network, Malformed, Unauthorized>;

    SourceError(RateLimited v);
    SourceError(HTTP v);
    SourceError(Network v);
    SourceError(Malformed v);
    SourceError(Unauthorized v);

    static SourceError rateLimited(std::optional<double> retryAfter) { return RateLimited{retryAfter}; }
    static SourceError http(int64_t status) { return HTTP{status}; }
    static SourceError network(std::string message) { return Network{std::move(message)}; }
    static SourceError malformed(std::string message) { return Malformed{std::move(message)}; }
    static SourceError unauthorized() { return Unauthorized{}; }

    const Value& value() const { return m_value; }

    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(m_value);
    }
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    // The case name with its payload, as in the table above.
    const std::string& description() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    // Same case and equal payloads.
    bool operator==(const SourceError& other) const { return m_value == other.m_value; }

private:
    explicit SourceError(Value value);

    Value m_value;
    std::string m_description;
};

// A text in double quotes with quotes, backslashes and control characters
// escaped: say "hi" -> "say \"hi\"". Used by the network and malformed texts.
std::string quotedDescription(const std::string& text);

} // namespace corvane
