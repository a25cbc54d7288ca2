#pragma once

#include "engine/base/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// An absolute URL (RFC 3986): a scheme, ":" and the rest, made only of the
// characters a URL may hold (anything else must already be percent-encoded).
// In JSON it is the URL as a string; a string that is not such a URL fails.
class Url {
public:
    // Absent unless `text` is an absolute URL.
    static std::optional<Url> parse(std::string_view text);
    // For links taken from outside data: absent unless `text` is an http or https
    // URL with a host.
    static std::optional<Url> webLink(std::string_view text);
    // A service's document: `base` (scheme, host, optional port and path prefix,
    // as a build setting or a test names it) with any trailing "/" dropped, then
    // `path`, which brings its own leading "/" and may end in a query.
    // joined("https://api.example.org/", "/v2/status?x=1") is
    // "https://api.example.org/v2/status?x=1". Absent unless that is a URL.
    static std::optional<Url> joined(std::string_view base, std::string_view path);

    const std::string& string() const { return m_text; }
    std::string scheme() const;               // lower-cased
    std::string host() const;                 // without brackets or port; empty when none
    std::optional<int> port() const;          // absent when not written
    std::string path() const;                 // percent-encoded as written
    std::optional<std::string> query() const; // after "?", before "#"
    bool isWebLink() const;                   // http or https with a host

    bool operator==(const Url&) const = default;

    static Url fromJson(const JsonValue& value);
    Json toJson() const { return m_text; }

private:
    explicit Url(std::string text)
        : m_text(std::move(text)) {}

    struct Parts {
        std::string_view scheme, authority, path, query, fragment;
        bool hasAuthority = false, hasQuery = false;
    };
    Parts parts() const;

    std::string m_text;
};

// Percent-encodes every byte outside the unreserved set (ASCII letters, digits and
// "-._~"): a space is %20, "&" %26, "+" %2B, "|" %7C; UTF-8 byte by byte.
std::string percentEncode(std::string_view text);

} // namespace corvane

template <>
struct std::hash<corvane::Url> {
    size_t operator()(const corvane::Url& url) const noexcept {
        return std::hash<std::string>{}(url.string());
    }
};
